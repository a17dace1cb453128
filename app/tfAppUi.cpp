// The main window's widgets: actions, menus, tool bars, palette, drawing area, status strip.
#include "app/tfApp.h"

#include "editor/cTQElemIcon.h"
#include "editor/cTQScene.h"
#include "editor/cTQView.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSlider>
#include <QStatusBar>
#include <QToolBar>
#include <QToolBox>
#include <QVBoxLayout>

namespace {

// All widths are in pixels. The two field widths are upper limits for the tool bar fields, while
// the palette's is a lower limit that holds even when the layout would give it less.
constexpr int TimeFieldWidth = 50;
constexpr int SimTimeFieldWidth = 100;
constexpr int PaletteMinWidth = 120;
constexpr int SizeSliderWidth = 80; // the Size tool bar would squeeze or stretch its sliders

// The path points into the resources compiled into the program, so "new.png" is read from
// ":/tfApp/images/new.png" and no image file is needed on disk.
QIcon imageIcon(const char *file)
{
    return QIcon(QStringLiteral(":/tfApp/images/") + QLatin1String(file));
}

// iconFile and statusTip may be null for actions without them.
QAction *makeAction(QObject *parent, const QString &text, const char *objectName,
                    const char *iconFile = nullptr, const QString &statusTip = QString())
{
    auto *action = new QAction(text, parent);
    // The object name is not translated, unlike the text, so findChild reaches the action under
    // the same name in every language.
    action->setObjectName(QLatin1String(objectName));
    // Without this test a null name would produce an icon for the bare image directory path.
    if (iconFile)
        action->setIcon(imageIcon(iconFile));
    action->setStatusTip(statusTip);
    return action;
}

QCheckBox *makeCheckBox(QWidget *parent, const QString &text, const char *objectName)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(objectName));
    return box;
}

QSlider *makeSlider(QWidget *parent, int low, int high, const char *objectName)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    // Callers set the value after this, because a slider clamps values to its current range, which
    // is 0 to 99 until it is changed.
    slider->setRange(low, high);
    slider->setObjectName(QLatin1String(objectName));
    return slider;
}

} // namespace

// Builds actions owned by the window and keeps them in members. createMenus and createToolBars
// then insert these same objects, so this has to run before both, and enabling or disabling an
// action shows in each place that holds it. No triggered signal is connected here.
void tfApp::createActions()
{
    m_newAction = makeAction(this, tr("&New"), "newAction", "new.png", tr("Create a new file"));
    // The standard key sets every binding the platform has for the command, not just a single one.
    m_newAction->setShortcuts(QKeySequence::New);
    m_openAction = makeAction(this, tr("&Open"), "openAction", "open.png", tr("Open a new file"));
    m_openAction->setShortcuts(QKeySequence::Open);
    m_saveAction =
        makeAction(this, tr("&Save"), "saveAction", "save.png", tr("Save changes to this file"));
    m_saveAction->setShortcuts(QKeySequence::Save);
    m_saveAsAction = makeAction(this, tr("&Save As"), "saveAsAction", "saveas.png",
                                tr("Save changes to this file"));
    m_saveAsAction->setShortcuts(QKeySequence::SaveAs);
    // Platforms without a standard key for it (the generic and offscreen ones) get the usual.
    if (m_saveAsAction->shortcuts().isEmpty())
        m_saveAsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    m_exitAction = makeAction(this, tr("E&xit"), "exitAction", nullptr, tr("Exit the application"));
    // The key text passes through tr(), so a translation can change the shortcut along with the
    // menu text.
    m_exitAction->setShortcut(QKeySequence(tr("Ctrl+Q")));

    m_variablesAction = makeAction(this, tr("Variable and Function List"), "variablesAction");
    m_aboutAction = makeAction(this, tr("A&bout"), "aboutAction");
    m_aboutAction->setShortcut(QKeySequence(tr("Ctrl+B")));

    m_runAction = makeAction(this, tr("R&un Simulation/ Operation"), "runAction", "play.png",
                             tr("Run Simulation of Network"));
    // Pause and stop carry the same text and differ by their icons.
    m_pauseAction = makeAction(this, tr("S&top Simulation/ Operation"), "pauseAction", "pause.png",
                               tr("Stop Simulation of Network"));
    // Pause and stop start disabled and run stays enabled, which matches a window where no run has
    // begun.
    m_pauseAction->setEnabled(false);
    // The text stays as the stop's; the tip says what the button does.
    m_pauseAction->setStatusTip(tr("Pause Simulation of Network"));
    // Without a tool tip of its own, an action shows one derived from its text, and this button
    // would then announce a stop.
    m_pauseAction->setToolTip(tr("Pause Simulation of Network"));
    m_stopAction = makeAction(this, tr("S&top Simulation/ Operation"), "stopAction", "stop.png",
                              tr("Stop Simulation of Network"));
    m_stopAction->setEnabled(false);

    m_resourcesAction = makeAction(this, tr("&Resources"), "resourcesAction", "res.png",
                                   tr("Add and Edit Resources"));
    m_codeAction = makeAction(this, tr("&Global Code"), "codeAction", "code.png",
                              tr("Add and Edit Global Code"));
}

// Needs the members it inserts to exist already: those from createActions, m_exportAction, and the
// zoom actions that createViewMenu adds. The zoom actions come from createViewActions, which
// connects to m_view, so the working order is createCentralArea, createViewActions, then this
// method.
void tfApp::createMenus()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->addAction(m_newAction);
    file->addAction(m_openAction);
    createRecentMenu(file);
    file->addAction(m_saveAction);
    file->addAction(m_saveAsAction);
    file->addAction(m_exportAction);
    // The report action, like the experiment, production and charts actions below, is created by
    // its menu, which owns it, and is connected on the spot instead of in createActions.
    m_reportAction = file->addAction(tr("Export &Report..."));
    m_reportAction->setObjectName(QStringLiteral("reportAction"));
    m_reportAction->setStatusTip(tr("Save the figures and charts of the last run as HTML or PDF"));
    connect(m_reportAction, &QAction::triggered, this, &tfApp::exportReport);
    file->addSeparator();
    file->addAction(m_exitAction);

    createEditMenu();
    createViewMenu();
    QMenu *simulation = menuBar()->addMenu(tr("&Simulation"));
    simulation->setObjectName(QStringLiteral("simulationMenu"));
    simulation->addAction(m_runAction);
    // Pause is left out of this menu; createToolBars offers it next to run and stop.
    simulation->addAction(m_stopAction);
    simulation->addSeparator();
    m_experimentAction = simulation->addAction(tr("&Experiment…"));
    m_experimentAction->setObjectName(QStringLiteral("experimentAction"));
    connect(m_experimentAction, &QAction::triggered, this, &tfApp::showExperimentDialog);
    m_productionAction = simulation->addAction(tr("&Production…"));
    m_productionAction->setObjectName(QStringLiteral("productionAction"));
    connect(m_productionAction, &QAction::triggered, this, &tfApp::showProductionDialog);
    m_chartsAction = simulation->addAction(tr("&Charts…"));
    m_chartsAction->setObjectName(QStringLiteral("chartsAction"));
    connect(m_chartsAction, &QAction::triggered, this, &tfApp::showCharts);

    QMenu *help = menuBar()->addMenu(tr("&Help"));
    QAction *guide = help->addAction(tr("&User Guide"));
    guide->setObjectName(QStringLiteral("guideAction"));
    // F1 anywhere in the program: the section about the panel or dialog that has focus.
    guide->setShortcut(QKeySequence::HelpContents);
    // The default context would let the key work only while the main window is active, so F1
    // pressed in a separate dialog would not arrive here.
    guide->setShortcutContext(Qt::ApplicationShortcut);
    connect(guide, &QAction::triggered, this, &tfApp::showGuideForFocus);
    help->addAction(m_variablesAction);
    help->addAction(m_aboutAction);
}

// The bars are added in the order of these calls, so moving a call moves its bar. The actions must
// exist first, and m_settings must already hold its values, since the options and size bars take
// their starting positions from it.
void tfApp::createToolBars()
{
    QToolBar *file = addToolBar(tr("&File"));
    file->addAction(m_newAction);
    file->addAction(m_openAction);
    file->addAction(m_saveAction);

    QToolBar *simulation = addToolBar(tr("&Simulation"));
    simulation->addAction(m_runAction);
    simulation->addAction(m_pauseAction);
    simulation->addAction(m_stopAction);

    createHaltToolBar();
    createInfoToolBar();
    createOptionsToolBar();
    createSizeToolBar();

    QToolBar *code = addToolBar(tr("&Code"));
    code->addAction(m_resourcesAction);
    code->addAction(m_codeAction);
}

// Keeps the three boxes and the field in members so that other methods can read them. The boxes
// start unchecked and the field empty, and nothing is connected here.
void tfApp::createHaltToolBar()
{
    QToolBar *halt = addToolBar(tr("Halt"));
    halt->addWidget(new QLabel(tr("Pause at: "), halt));
    m_clockAdvanceBox = makeCheckBox(halt, tr("ClockAdvance"), "clockAdvanceBox");
    m_nextEventBox = makeCheckBox(halt, tr("NextEvent"), "nextEventBox");
    m_timeBox = makeCheckBox(halt, tr("Time="), "timeBox");
    m_timeValueField = new QLineEdit(halt);
    m_timeValueField->setObjectName(QStringLiteral("timeValueField"));
    m_timeValueField->setMaximumWidth(TimeFieldWidth);
    halt->addWidget(m_clockAdvanceBox);
    halt->addWidget(m_nextEventBox);
    halt->addWidget(m_timeBox);
    halt->addWidget(m_timeValueField);
}

void tfApp::createInfoToolBar()
{
    QToolBar *info = addToolBar(tr("Info"));
    info->addWidget(new QLabel(tr("SimTime: "), info));
    m_simTimeField = new QLineEdit(info);
    m_simTimeField->setObjectName(QStringLiteral("simTimeField"));
    // A disabled field takes no typing, yet the program can still set its text, so it serves
    // purely as a display.
    m_simTimeField->setEnabled(false);
    m_simTimeField->setMaximumWidth(SimTimeFieldWidth);
    info->addWidget(m_simTimeField);
}

void tfApp::createOptionsToolBar()
{
    QToolBar *options = addToolBar(tr("Options"));
    m_animateBox = makeCheckBox(options, tr("Animate"), "animateBox");
    m_animateBox->setChecked(m_settings.animate);
    m_speedSlider = makeSlider(options, 0, 99, "speedSlider");
    m_speedSlider->setToolTip(tr("Animation Speed"));
    // The slider runs against the delay: a delay of 1000 gives 0, 250 gives 75 and 10 gives 99. A
    // delay of 0 would give 100, which the range cuts to 99. Code that turns the slider back into
    // a delay has to use the inverse, 1000 - 10 * value.
    m_speedSlider->setValue((1000 - m_settings.animationDelay) / 10);
    options->addWidget(m_animateBox);
    options->addWidget(m_speedSlider);
}

void tfApp::createSizeToolBar()
{
    QToolBar *size = addToolBar(tr("Size"));
    m_zoomSlider = makeSlider(size, tAppSettings::MinZoom, tAppSettings::MaxZoom, "zoomSlider");
    // One page step moves the zoom by 2 instead of Qt's default of 10.
    m_zoomSlider->setPageStep(2);
    m_zoomSlider->setFixedWidth(SizeSliderWidth);
    // createCentralArea applies the same setting to the view, so slider and view agree at the
    // start. Afterwards setZoomShown keeps them together.
    m_zoomSlider->setValue(m_settings.zoom);
    m_textSizeSlider =
        makeSlider(size, tAppSettings::MinTextSize, tAppSettings::MaxTextSize, "textSizeSlider");
    m_textSizeSlider->setPageStep(1);
    m_textSizeSlider->setFixedWidth(SizeSliderWidth);
    m_textSizeSlider->setValue(m_settings.textSize);
    size->addWidget(new QLabel(tr("Zoom"), size));
    size->addWidget(m_zoomSlider);
    size->addWidget(new QLabel(tr("TextSize"), size));
    size->addWidget(m_textSizeSlider);
}

// Stacks a row with the palette and the drawing area above the status strip. m_mainLayout has to
// be set before createStatusStrip runs, because that method appends the strip to it.
void tfApp::createCentralArea()
{
    auto *central = new QWidget(this);
    m_mainLayout = new QVBoxLayout(central);
    auto *row = new QHBoxLayout;
    m_mainLayout->addLayout(row);

    QToolBox *palette = createPalette();
    QSizePolicy paletteSizing(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Palette and view share the row's width 1 to 10. In a row of 1100 pixels the palette's share
    // would be about 100, so its minimum of 120 takes over and the view gets the rest.
    paletteSizing.setHorizontalStretch(1);
    palette->setSizePolicy(paletteSizing);
    // createPalette returns a widget without a parent. The row already belongs to central's
    // layout, so adding the palette makes central its parent and owner.
    row->addWidget(palette);

    m_scene = new cTQScene(this);
    m_view = new cTQView(m_scene, central);
    m_view->setObjectName(QStringLiteral("view"));
    m_screenFactor = m_view->screenFactor();
    QSizePolicy viewSizing(QSizePolicy::Preferred, QSizePolicy::Preferred);
    viewSizing.setHorizontalStretch(10);
    m_view->setSizePolicy(viewSizing);
    m_view->applyZoom(m_settings.zoom);
    // Centring comes after the zoom, as in fitRect, because scaling can shift which scene point
    // lies in the middle.
    m_view->centerOn(0, 0);
    row->addWidget(m_view);

    createStatusStrip();
    // The window takes ownership of central and, through it, of the palette, the view and the
    // strip.
    setCentralWidget(central);
}

QToolBox *tfApp::createPalette()
{
    auto *palette = new QToolBox;
    palette->setObjectName(QStringLiteral("palette"));
    palette->setMinimumWidth(PaletteMinWidth);
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // Holds the page at its size hint, so the icons stay close together when the tool box is
    // taller than they need.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->setColumnStretch(2, 10);
    // These names go to cTQElemIcon as they stand, outside tr(). Their order is the order on
    // screen, from Combi in row 0 to Consolidator in row 9.
    const QStringList tools = {QStringLiteral("Combi"),        QStringLiteral("NormalAct"),
                               QStringLiteral("Queue"),        QStringLiteral("FusionQueue"),
                               QStringLiteral("Link"),         QStringLiteral("Fork"),
                               QStringLiteral("Dynafork"),     QStringLiteral("Assembler"),
                               QStringLiteral("Disassembler"), QStringLiteral("Consolidator")};
    for (int row = 0; row < tools.size(); ++row)
        grid->addWidget(new cTQElemIcon(tools[row], page), row, 0);
    palette->addItem(page, tr("Stencil"));
    // This disables the header button only. As there is no other page to switch to, the page stays
    // open and its icons remain usable.
    palette->setItemEnabled(0, false);
    return palette;
}

// The strip is an ordinary widget in the central layout, not the window's own statusBar(), so Qt
// does not by itself show the actions' status tips in it.
void tfApp::createStatusStrip()
{
    auto *strip = new QStatusBar;
    strip->setSizeGripEnabled(false);
    m_statusLabel = new QLabel(tr("Status: Edit mode."));
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    // Changing a copy of the label's font keeps its family; only size and weight differ.
    QFont font = m_statusLabel->font();
    font.setPointSize(10);
    font.setWeight(QFont::Bold);
    m_statusLabel->setFont(font);
    m_statusLabel->setAlignment(Qt::AlignCenter);
    m_statusLabel->setStyleSheet(QStringLiteral("QLabel { color: #0056b3; padding: 8px; }"));
    // A permanent widget is not covered by temporary messages, and the stretch of 1 makes the
    // label fill the strip, so its text is centred over the full width.
    strip->addPermanentWidget(m_statusLabel, 1);
    m_mainLayout->addWidget(strip);
}

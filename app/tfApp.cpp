/*
 * Builds the main window in a fixed order, connects its controls, and takes it down again in the
 * destructor. Changes to the animation, zoom and text size controls go into m_settings, which is
 * read from the settings file at construction and written back when a close is accepted; the
 * values the items need are also published through cTQSettings. The code and resource dialogs are
 * made once and shown on demand, and their finished signals lead to recordEdit, so a dialog
 * session becomes one undo step. While m_runInProgress is set, the code text is not applied and
 * resource kinds stay locked.
 */
#include "app/tfApp.h"
#include "app/cPlannerReport.h"

#include "app/cAutosave.h"
#include "app/cParallelReplications.h"
#include "app/tfAppTexts.h"
#include "editor/cDialogRes.h"
#include "editor/cTQScene.h"
#include "editor/cTQSettings.h"
#include "editor/cTQView.h"
#include "engine/cException.h"
#include "language/cModelCode.h"
#include "remote/cRemoteChannel.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGraphicsItem>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTextCursor>
#include <QTextEdit>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {
const QSize CodeDialogSize(820, 460);
}

tfApp::tfApp(const QString &settingsPath)
    : QMainWindow(nullptr)
    , m_settingsPath(settingsPath)
    , m_remote(std::make_unique<cRemoteChannel>(*this))
{
    m_settings.read(m_settingsPath);
    createActions();
    createEditActions();
    createExportAction();
    createToolBars();
    createCentralArea();
    createViewActions();
    createMenus();
    createResourcesDialog();
    createCodeDialog();
    // The connect steps dereference the actions, boxes, sliders and dialogs made above, so a new
    // control must be created before this point.
    connectControls();
    connectEditor();
    connectEditActions();
    publishEditorSettings();
    createAutosave();
    // Comes last because it clears the scene, the code editor and the resource dialog, adds the
    // Default type and restarts the undo history, all of which must exist by now.
    newModel();
}

tfApp::~tfApp()
{
    if (!m_keepRecoveryCopy)
        m_autosave->remove();
    // The widget base deletes the children after this class is gone; the undo stack's last
    // signals must not reach it then.
    disconnect(m_undoStack, nullptr, this, nullptr);
    closeTraceWindows();
    // Done here rather than left to the base destructor, because clearing uses the view, the scene
    // and the dialogs, which are still alive as child widgets.
    clearModel();
    m_resDialog->clearTypes();
    m_closing = true;
    // clearModel raises this flag only while it removes elements and then puts the former value
    // back, so it has to be set again for the rest of the teardown.
    cTQSettings::setClosing(true);
    // The pointer is process-wide and would dangle once the widget base deletes the view.
    cTQSettings::setView(nullptr);
    m_remote->stop();
}

void tfApp::connectControls()
{
    connect(m_newAction, &QAction::triggered, this, &tfApp::newModel);
    connect(m_openAction, &QAction::triggered, this, &tfApp::openModel);
    connect(m_saveAction, &QAction::triggered, this, &tfApp::saveModel);
    connect(m_saveAsAction, &QAction::triggered, this, &tfApp::saveModelAs);
    connect(m_exitAction, &QAction::triggered, this, &QWidget::close);
    connect(m_variablesAction, &QAction::triggered, this, &tfApp::showVariableList);
    connect(m_aboutAction, &QAction::triggered, this, &tfApp::showAbout);
    connect(m_resourcesAction, &QAction::triggered, this, &tfApp::showResourcesDialog);
    connect(m_codeAction, &QAction::triggered, this, &tfApp::showCodeDialog);
    connect(m_runAction, &QAction::triggered, this, &tfApp::startRun);
    connect(m_pauseAction, &QAction::triggered, this, &tfApp::pauseRun);
    connect(m_stopAction, &QAction::triggered, this, &tfApp::stopRun);
    for (QCheckBox *box : {m_clockAdvanceBox, m_nextEventBox, m_timeBox})
        connect(box, &QCheckBox::toggled, this, &tfApp::updateHalts);
    connect(m_timeValueField, &QLineEdit::textChanged, this, &tfApp::updateHalts);
    // No signal has fired yet, so this first call brings m_halts in line with the boxes and the
    // time field as they were created.
    updateHalts();

    connect(m_speedSlider, &QSlider::valueChanged, this, &tfApp::updateAnimation);
    connect(m_animateBox, &QCheckBox::stateChanged, this, &tfApp::updateAnimation);
    connect(m_zoomSlider, &QSlider::valueChanged, this, &tfApp::updateZoom);
    connect(m_textSizeSlider, &QSlider::valueChanged, this, &tfApp::updateTextSize);
}

void tfApp::closeEvent(QCloseEvent *event)
{
    // False after Cancel, and also when the user chose to save but the save failed or was called
    // off. The window then stays open, with no settings written and no run stopped.
    if (!askToSaveChanges()) {
        event->ignore();
        return;
    }
    m_settings.write(m_settingsPath);
    RequestStop();
    m_remote->handler().abortGet(); // a run waiting for the controller sees the stop at once
    event->accept();
}

// Delay from 1000 ms (slider at 0) down to 10 ms (slider at 99).
void tfApp::updateAnimation()
{
    m_settings.animate = m_animateBox->isChecked();
    // Each slider step takes off 10 ms: at 50 the delay is (500 - 5 * 50) * 2 = 500 ms.
    m_settings.animationDelay = (500 - 5 * m_speedSlider->value()) * 2;
    publishEditorSettings();
}

// The items read these process-wide values when they paint and animate.
void tfApp::publishEditorSettings()
{
    cTQSettings::setAnimate(m_settings.animate);
    cTQSettings::setAnimationDelay(m_settings.animationDelay);
    cTQSettings::setTextSize(m_settings.textSize);
    cTQSettings::setView(m_view);
    // Undoes the process-wide flag that a window's destructor leaves set, so a window made later
    // in the same process starts with it off.
    cTQSettings::setClosing(false);
}

void tfApp::updateZoom(int value)
{
    m_settings.zoom = value;
    m_view->applyZoom(value);
}

void tfApp::updateTextSize(int value)
{
    m_settings.textSize = value;
    publishEditorSettings();
    // Items read the text size when they paint, so the new value shows only after a repaint is
    // requested for the viewport and the items.
    m_view->viewport()->update();
    for (QGraphicsItem *item : m_scene->items())
        item->update();
}

void tfApp::createCodeDialog()
{
    m_codeDialog = new QDialog(this);
    m_codeDialog->setObjectName(QStringLiteral("codeDialog"));
    auto *layout = new QVBoxLayout(m_codeDialog);
    layout->addWidget(new QLabel(tr("Enter the model's code here."), m_codeDialog));
    m_codeEditor = new QTextEdit(m_codeDialog);
    m_codeEditor->setObjectName(QStringLiteral("codeEditor"));
    m_codeEditor->setPlaceholderText(tr("Enter the model's code here."));
    // Pasted text loses its formatting, which applyCode would drop anyway since it reads the
    // editor as plain text.
    m_codeEditor->setAcceptRichText(false);
    auto *row = new QHBoxLayout;
    row->addWidget(m_codeEditor, 3);
    row->addWidget(createCodeReference(), 2);
    layout->addLayout(row);
    m_codeDialog->resize(CodeDialogSize);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, m_codeDialog);
    layout->addWidget(buttons, 0, Qt::AlignLeft);
    connect(buttons, &QDialogButtonBox::accepted, m_codeDialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, m_codeDialog, &QDialog::reject);
    // Escape and the title bar close reject without the button box, so apply on every end.
    connect(m_codeDialog, &QDialog::finished, this, &tfApp::applyCode);
    // Slots run in the order they were connected, so the edit is recorded after applyCode has
    // processed the new text.
    connect(m_codeDialog, &QDialog::finished, this,
            [this] { recordEdit(tr("Edit the model code")); });
}

// During a run the declarations stay as the run made them; the edited text is parsed by the
// next run command.
void tfApp::showCodeDialog()
{
    m_codeDialog->setModal(true);
    // applyCode runs the whole text again when the dialog ends, so names the user deletes from the
    // code do not linger from the earlier pass.
    if (!m_runInProgress) {
        GetContext().ClearNamedValues();
        SaveValues().clear();
        Variables().clear();
    }
    // show returns at once even for a modal dialog; the result is handled by the slots on
    // finished, not here.
    m_codeDialog->show();
    m_codeDialog->activateWindow();
    m_codeEditor->setFocus();
}

// Double-clicking an entry puts its example on a line of its own at the cursor.
QWidget *tfApp::createCodeReference()
{
    auto *list = new QListWidget(m_codeDialog);
    list->setObjectName(QStringLiteral("codeReference"));
    list->setWordWrap(true);
    list->setToolTip(tr("Double-click to insert the example"));
    for (const tfAppTexts::tCodeEntry &entry : tfAppTexts::codeReference()) {
        auto *item =
            new QListWidgetItem(entry.syntax + QStringLiteral("\n    ") + entry.meaning, list);
        // The visible text joins syntax and meaning, so the insertable example is kept separately
        // as item data.
        item->setData(Qt::UserRole, entry.example);
        item->setToolTip(tr("Example: %1").arg(entry.example));
    }
    connect(list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        QTextCursor cursor = m_codeEditor->textCursor();
        // With the cursor after "ab" in a line "abcd", the break leaves "ab" above, the example
        // gets its own line, and "cd" follows below it.
        if (!cursor.atBlockStart())
            cursor.insertText(QStringLiteral("\n"));
        cursor.insertText(item->data(Qt::UserRole).toString() + QStringLiteral("\n"));
        // textCursor() hands out a copy; setting it back moves the visible cursor behind the
        // inserted example.
        m_codeEditor->setTextCursor(cursor);
        m_codeEditor->setFocus();
    });
    return list;
}

void tfApp::applyCode()
{
    if (m_runInProgress)
        return;
    try {
        runCodeLines(SplitLines(m_codeEditor->toPlainText().toStdString()), true);
    } catch (const cException &e) {
        // An exception can come after some lines were already handled, so the initial statements
        // are emptied rather than kept in part.
        InitStatements().clear();
        // Set by readModel for the length of a quiet load. The error then reaches the caller as
        // text, without a box, and the load itself can still succeed.
        if (m_quietLoadError)
            *m_quietLoadError = QString::fromStdString(e.GetMessage());
        else
            QMessageBox::critical(nullptr, tr("Error"), QString::fromStdString(e.GetMessage()));
    }
}

void tfApp::createResourcesDialog()
{
    m_resDialog = new cDialogRes(*this, this);
    m_resDialog->setObjectName(QStringLiteral("resourcesDialog"));
    connect(m_resDialog, &cDialogRes::newResAdded, this, &tfApp::newResAdded);
    // After the dialog's own handling, which enables the kind buttons for the shown type.
    connect(m_resDialog->typeList(), &QListWidget::itemClicked, this, &tfApp::lockResourceKinds);
    connect(m_resDialog->addButton(), &QPushButton::clicked, this, &tfApp::lockResourceKinds);
    connect(m_resDialog, &QDialog::finished, this,
            [this] { recordEdit(tr("Edit the resource types")); });
}

void tfApp::showResourcesDialog()
{
    m_resDialog->setModal(true);
    m_resDialog->refresh();
    // Follows refresh because the lock depends on which record is current in the dialog.
    lockResourceKinds();
    m_resDialog->show();
}

void tfApp::lockResourceKinds()
{
    // Needs both conditions: outside a run the kinds still stay disabled when no record is
    // current, as there is no type to switch.
    m_resDialog->kindGroup()->setEnabled(!m_runInProgress && m_resDialog->currentRecord());
}

void tfApp::showAbout()
{
    QMessageBox::about(this, tfAppTexts::aboutTitle(), tfAppTexts::aboutText());
}

void tfApp::showVariableList()
{
    QMessageBox::about(this, tfAppTexts::variablesTitle(), tfAppTexts::variablesText());
}

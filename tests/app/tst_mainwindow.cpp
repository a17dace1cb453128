// The main window's frame: title, tool bars and menus, settings, close handling, About.
#include "appTestSupport.h"

#include "app/tfApp.h"
#include "editor/cDialogRes.h"
#include "editor/cTQElemIcon.h"
#include "engine/cResType.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardPaths>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QWindow>

namespace {
// What a tool bar shows for an entry: the action's text, the label's or check box's text,
// or the object name of a field or slider.
QString entryText(QToolBar &bar, QAction *action)
{
    // A plain action appears as a QToolButton made by the bar, while a label, box or slider added
    // as a widget comes back as itself. The widget's class therefore decides which text is read.
    QWidget *widget = bar.widgetForAction(action);
    if (!widget || qobject_cast<QToolButton *>(widget))
        return action->text();
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *box = qobject_cast<QCheckBox *>(widget))
        return box->text();
    // The brackets keep object names apart from shown texts: the zoom slider gives "[zoomSlider]"
    // and the label beside it "Zoom".
    return QLatin1Char('[') + widget->objectName() + QLatin1Char(']');
}

QImage iconImage(const QIcon &icon)
{
    // QIcon has no comparison of its own, so both icons are drawn at the same size and their
    // pixels compared.
    return icon.pixmap(QSize(16, 16)).toImage();
}
} // namespace

// Drives a real main window from outside: controls are found by object name, actions are triggered
// and the window's state is read back. Those object names are thus part of what the tests rely on,
// and renaming one breaks them. Where a message box or file dialog will come up, a ModalAnswerer
// is made before the call that opens it, since that call does not return until the dialog is
// answered.
class tst_MainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initAppTests(); }
    void newWindowIsUntitledAndEditing();
    void toolBarsAndMenusInOrder();
    void everyActionsTextIconShortcutAndTip_data();
    void everyActionsTextIconShortcutAndTip();
    void toolBarsHoldTheirControlsInOrder();
    void paletteShowsTheTenTools();
    void settingsDefaultWithoutFile();
    void acceptedCloseWritesSettingsThatTheNextStartReads();
    void cancelledCloseKeepsWindowAndWritesNothing();
    void aboutNamesTheVersion();
    void titleShowsTheFileName();
    void cancelledSaveOfUntitledCancelsTheClose();
    void resourcesDialogMarksModified();
    void closingTheCodeDialogAppliesItsDeclarations();
};

void tst_MainWindow::newWindowIsUntitledAndEditing()
{
    WindowFixture f;
    tfApp &w = *f.window;
    // "[*]" is Qt's placeholder for the modified mark. windowTitle() returns it as it was set,
    // while the native title checked below has it taken out because the model is unmodified.
    QCOMPARE(w.windowTitle(), QStringLiteral("Untitled[*] - TALLYFLOW"));
    w.show();
    // The native window behind windowHandle() exists only once the window has been shown.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowHandle()->title(), QStringLiteral("Untitled - TALLYFLOW"));
    QVERIFY(!w.isModelModified());
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("statusLabel"))->text(),
             QStringLiteral("Status: Edit mode."));
    // With no simulation under way only Run can be used; Pause and Stop have nothing to act on.
    QVERIFY(w.findChild<QAction *>(QStringLiteral("runAction"))->isEnabled());
    QVERIFY(!w.findChild<QAction *>(QStringLiteral("pauseAction"))->isEnabled());
    QVERIFY(!w.findChild<QAction *>(QStringLiteral("stopAction"))->isEnabled());
    QVERIFY(w.FindResType("Default"));
    // The dialog's one record goes with the "Default" type that a new model starts with.
    QCOMPARE(w.resourcesDialog()->records().size(), std::size_t(1));
}

void tst_MainWindow::toolBarsAndMenusInOrder()
{
    WindowFixture f;
    QStringList bars;
    // findChildren() follows the order of the child objects, so this checks the order in which the
    // bars were added and not their places on the screen.
    for (QToolBar *bar : f.window->findChildren<QToolBar *>())
        bars << bar->windowTitle();
    QCOMPARE(bars,
             QStringList({"&File", "&Simulation", "Halt", "Info", "Options", "Size", "&Code"}));

    QStringList menus;
    for (QAction *menu : f.window->menuBar()->actions())
        menus << menu->text();
    QCOMPARE(menus, QStringList({"&File", "&Edit", "&View", "&Simulation", "&Help"}));
    QStringList fileItems;
    // A separator has no text of its own, so it is written as "|" to have its position checked
    // too.
    for (QAction *a : f.window->menuBar()->actions().first()->menu()->actions())
        fileItems << (a->isSeparator() ? QStringLiteral("|") : a->text());
    QCOMPARE(fileItems, QStringList({"&New", "&Open", "Recent &Files", "&Save", "&Save As",
                                     "Export &Picture...", "Export &Report...", "|", "E&xit"}));
    QStringList editItems;
    for (QAction *a : f.window->menuBar()->actions().value(1)->menu()->actions())
        editItems << (a->isSeparator() ? QStringLiteral("|") : a->text());
    QCOMPARE(editItems, QStringList({"&Undo", "&Redo", "|", "Cu&t", "&Copy", "&Paste", "D&uplicate",
                                     "&Delete", "|", "Select &All"}));

    auto *exit = f.window->findChild<QAction *>(QStringLiteral("exitAction"));
    QCOMPARE(exit->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    QCOMPARE(exit->statusTip(), QStringLiteral("Exit the application"));
    auto *pause = f.window->findChild<QAction *>(QStringLiteral("pauseAction"));
    auto *stop = f.window->findChild<QAction *>(QStringLiteral("stopAction"));
    // Pause and Stop carry the same text, which leaves their tips and icons to tell them apart.
    QCOMPARE(pause->text(), stop->text());
    QCOMPARE(stop->statusTip(), QStringLiteral("Stop Simulation of Network"));
    QCOMPARE(pause->toolTip(), QStringLiteral("Pause Simulation of Network"));
    // The standard keys differ between platforms, so the expected list is asked of Qt instead of
    // being written out.
    QCOMPARE(f.window->findChild<QAction *>(QStringLiteral("newAction"))->shortcuts(),
             QKeySequence::keyBindings(QKeySequence::New));
}

// Each row is named after the object name of its action, which is how the test finds it. An empty
// icon name means that the action must have no icon.
void tst_MainWindow::everyActionsTextIconShortcutAndTip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QList<QKeySequence>>("shortcuts");
    QTest::addColumn<QString>("statusTip");
    QTest::addColumn<bool>("enabled");
    const auto standard = [](QKeySequence::StandardKey key) {
        return QKeySequence::keyBindings(key);
    };
    // An empty list of the column's exact type, since Qt Test checks the type of each value put
    // into a row.
    const QList<QKeySequence> none;
    QTest::newRow("newAction") << "&New"
                               << "new.png" << standard(QKeySequence::New) << "Create a new file"
                               << true;
    QTest::newRow("openAction") << "&Open"
                                << "open.png" << standard(QKeySequence::Open) << "Open a new file"
                                << true;
    QTest::newRow("saveAction") << "&Save"
                                << "save.png" << standard(QKeySequence::Save)
                                << "Save changes to this file" << true;
    // Some platforms have no standard keys for Save As; there the action must have Ctrl+Shift+S
    // instead of no shortcut at all.
    QTest::newRow("saveAsAction") << "&Save As"
                                  << "saveas.png"
                                  << (standard(QKeySequence::SaveAs).isEmpty()
                                          ? QList<QKeySequence>{QKeySequence("Ctrl+Shift+S")}
                                          : standard(QKeySequence::SaveAs))
                                  << "Save changes to this file" << true;
    QTest::newRow("exitAction") << "E&xit"
                                << "" << QList<QKeySequence>{QKeySequence("Ctrl+Q")}
                                << "Exit the application" << true;
    QTest::newRow("variablesAction") << "Variable and Function List"
                                     << "" << none << "" << true;
    QTest::newRow("aboutAction") << "A&bout"
                                 << "" << QList<QKeySequence>{QKeySequence("Ctrl+B")} << "" << true;
    QTest::newRow("runAction") << "R&un Simulation/ Operation"
                               << "play.png" << none << "Run Simulation of Network" << true;
    // The final false here and in the Stop row is the state of a new window, before a simulation
    // has started.
    QTest::newRow("pauseAction") << "S&top Simulation/ Operation"
                                 << "pause.png" << none << "Pause Simulation of Network" << false;
    QTest::newRow("stopAction") << "S&top Simulation/ Operation"
                                << "stop.png" << none << "Stop Simulation of Network" << false;
    QTest::newRow("resourcesAction") << "&Resources"
                                     << "res.png" << none << "Add and Edit Resources" << true;
    QTest::newRow("codeAction") << "&Global Code"
                                << "code.png" << none << "Add and Edit Global Code" << true;
}

void tst_MainWindow::everyActionsTextIconShortcutAndTip()
{
    QFETCH(QString, text);
    QFETCH(QString, icon);
    QFETCH(QList<QKeySequence>, shortcuts);
    QFETCH(QString, statusTip);
    QFETCH(bool, enabled);
    WindowFixture f;
    // The row's name serves as the object name. A row for an action that does not exist stops at
    // the next check, before the pointer is used.
    auto *action = f.window->findChild<QAction *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(action);
    QCOMPARE(action->text(), text);
    QCOMPARE(action->shortcuts(), shortcuts);
    QCOMPARE(action->statusTip(), statusTip);
    QCOMPARE(action->isEnabled(), enabled);
    if (!icon.isEmpty())
        QCOMPARE(iconImage(action->icon()), iconImage(QIcon(":/tfApp/images/" + icon)));
    // Works in both directions: an action listed without an icon must have none, and one listed
    // with an icon must have one.
    QCOMPARE(action->icon().isNull(), icon.isEmpty());
}

// Each tool bar's entries in order, with the numbers the controls are built with.
void tst_MainWindow::toolBarsHoldTheirControlsInOrder()
{
    WindowFixture f;
    // Entries are grouped by the bar's title. A title that is missing gives an empty list below
    // and so fails its comparison.
    QMap<QString, QStringList> entries;
    for (QToolBar *bar : f.window->findChildren<QToolBar *>())
        for (QAction *action : bar->actions())
            entries[bar->windowTitle()] << entryText(*bar, action);
    QCOMPARE(entries.value("&File"), QStringList({"&New", "&Open", "&Save"}));
    // The two equal texts are Pause and Stop; the table of actions tells them apart by object
    // name.
    QCOMPARE(entries.value("&Simulation"),
             QStringList({"R&un Simulation/ Operation", "S&top Simulation/ Operation",
                          "S&top Simulation/ Operation"}));
    QCOMPARE(entries.value("Halt"),
             QStringList({"Pause at: ", "ClockAdvance", "NextEvent", "Time=", "[timeValueField]"}));
    QCOMPARE(entries.value("Info"), QStringList({"SimTime: ", "[simTimeField]"}));
    QCOMPARE(entries.value("Options"), QStringList({"Animate", "[speedSlider]"}));
    QCOMPARE(entries.value("Size"),
             QStringList({"Zoom", "[zoomSlider]", "TextSize", "[textSizeSlider]"}));
    QCOMPARE(entries.value("&Code"), QStringList({"&Resources", "&Global Code"}));

    QStringList help;
    // Separators are not marked in these two lists, so one shows up as an empty text, such as the
    // QString() after the first two Simulation entries.
    for (QAction *a : f.window->menuBar()->actions().last()->menu()->actions())
        help << a->text();
    QStringList simulation;
    for (QAction *a : f.window->menuBar()->actions().value(3)->menu()->actions())
        simulation << a->text();
    QCOMPARE(simulation, QStringList({"R&un Simulation/ Operation", "S&top Simulation/ Operation",
                                      QString(), "&Experiment…", "&Production…", "&Charts…"}));
    QCOMPARE(help, QStringList({"&User Guide", "Variable and Function List", "A&bout"}));

    auto *timeValue = f.window->findChild<QLineEdit *>("timeValueField");
    auto *simTime = f.window->findChild<QLineEdit *>("simTimeField");
    QCOMPARE(timeValue->maximumWidth(), 50);
    QCOMPARE(simTime->maximumWidth(), 100);
    // The field only displays the simulation time and takes no input.
    QVERIFY(!simTime->isEnabled());
    auto *speed = f.window->findChild<QSlider *>("speedSlider");
    auto *zoom = f.window->findChild<QSlider *>("zoomSlider");
    auto *textSize = f.window->findChild<QSlider *>("textSizeSlider");
    QCOMPARE(speed->toolTip(), QStringLiteral("Animation Speed"));
    // The first entry fixes the type as a tuple of a slider and two numbers, and the plain braces
    // after it are converted to that type.
    for (auto [slider, low, high] : {std::tuple{speed, 0, 99}, {zoom, 5, 25}, {textSize, 2, 12}}) {
        QCOMPARE(slider->orientation(), Qt::Horizontal);
        QCOMPARE(slider->minimum(), low);
        QCOMPARE(slider->maximum(), high);
    }
    // The page step is how far one click beside the handle or one Page key moves the value: from 9
    // to 11 for the zoom.
    QCOMPARE(zoom->pageStep(), 2);
    QCOMPARE(textSize->pageStep(), 1);

    auto *status = f.window->findChild<QLabel *>("statusLabel");
    QCOMPARE(status->font().pointSize(), 10);
    QCOMPARE(status->font().weight(), QFont::Bold);
    QCOMPARE(status->alignment(), Qt::AlignCenter);
    QCOMPARE(status->styleSheet(), QStringLiteral("QLabel { color: #0056b3; padding: 8px; }"));
    auto *code = f.window->findChild<QDialog *>("codeDialog");
    // Makes sure that there is a label before the next line reads its text through the pointer.
    QVERIFY(code->findChild<QLabel *>());
    QCOMPARE(code->findChild<QLabel *>()->text(), QStringLiteral("Enter the model's code here."));
    QCOMPARE(code->findChild<QDialogButtonBox *>()->standardButtons(), QDialogButtonBox::Ok);
}

void tst_MainWindow::paletteShowsTheTenTools()
{
    WindowFixture f;
    auto *palette = f.window->findChild<QToolBox *>(QStringLiteral("palette"));
    QCOMPARE(palette->count(), 1);
    QCOMPARE(palette->itemText(0), QStringLiteral("Stencil"));
    QVERIFY(!palette->isItemEnabled(0));
    QStringList tools;
    // The icons come in the order they were added to the palette, which the list at the end
    // compares.
    for (cTQElemIcon *icon : palette->findChildren<cTQElemIcon *>()) {
        tools << icon->toolName();
        // Widget and picture have the same size, so the picture fills the icon without being
        // scaled or cut.
        QCOMPARE(icon->size(), QSize(76, 51));
        QCOMPARE(icon->pixmap().size(), QSize(76, 51));
    }
    QCOMPARE(tools, QStringList({"Combi", "NormalAct", "Queue", "FusionQueue", "Link", "Fork",
                                 "Dynafork", "Assembler", "Disassembler", "Consolidator"}));
}

void tst_MainWindow::settingsDefaultWithoutFile()
{
    // The default path must lie under the user's general configuration folder, in a folder of the
    // program's own.
    const QString path = tAppSettings::defaultPath();
    QVERIFY(path.endsWith(QStringLiteral("/tallyflow/demosettings.ini")));
    QVERIFY(
        path.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)));
    // A window made without a path reads this default file, so one left by an earlier run would
    // hide the built-in values. remove() merely returns false if there is none.
    QFile::remove(path);
    tfApp w;
    // The three sliders start at the top of their ranges: 25 of 5 to 25, 12 of 2 to 12 and 99 of 0
    // to 99.
    QCOMPARE(w.findChild<QSlider *>(QStringLiteral("zoomSlider"))->value(), 25);
    QCOMPARE(w.findChild<QSlider *>(QStringLiteral("textSizeSlider"))->value(), 12);
    QCOMPARE(w.findChild<QSlider *>(QStringLiteral("speedSlider"))->value(), 99);
    QVERIFY(!w.findChild<QCheckBox *>(QStringLiteral("animateBox"))->isChecked());
    // The highest speed position goes with no delay between the steps of the animation.
    QCOMPARE(w.settings().animationDelay, 0);
}

void tst_MainWindow::acceptedCloseWritesSettingsThatTheNextStartReads()
{
    WindowFixture f;
    // The values set here all differ from the defaults, so reading them back cannot succeed by
    // falling back on those.
    f.window->findChild<QSlider *>(QStringLiteral("zoomSlider"))->setValue(9);
    f.window->findChild<QSlider *>(QStringLiteral("textSizeSlider"))->setValue(4);
    f.window->findChild<QSlider *>(QStringLiteral("speedSlider"))->setValue(50);
    f.window->findChild<QCheckBox *>(QStringLiteral("animateBox"))->setChecked(true);
    // No ModalAnswerer is set up, so the close has to go through without a question: moving the
    // sliders must not mark the model as modified.
    QVERIFY(f.window->close());

    // Reads the file through a QSettings of its own, so the check covers what was written and not
    // what the window remembers.
    const QSettings file(f.settingsPath(), QSettings::IniFormat);
    QCOMPARE(file.value("ZOOMSLIDE").toInt(), 9);
    QCOMPARE(file.value("FONTSLIDE").toInt(), 4);
    // The file holds a value derived from the slider and not its position: 50 is written as 500,
    // and the next window must turn it back into 50.
    QCOMPARE(file.value("ANIMATIONSPEED").toInt(), 500);
    QCOMPARE(file.value("ANIMATIONTOGGLE").toBool(), true);

    // A second window on the same path stands for the next start of the program.
    tfApp again(f.settingsPath());
    QCOMPARE(again.findChild<QSlider *>(QStringLiteral("zoomSlider"))->value(), 9);
    QCOMPARE(again.findChild<QSlider *>(QStringLiteral("textSizeSlider"))->value(), 4);
    QCOMPARE(again.findChild<QSlider *>(QStringLiteral("speedSlider"))->value(), 50);
    QVERIFY(again.findChild<QCheckBox *>(QStringLiteral("animateBox"))->isChecked());
}

void tst_MainWindow::cancelledCloseKeepsWindowAndWritesNothing()
{
    WindowFixture f;
    f.window->show();
    // Only a modified model makes close() ask, so the mark is set by hand.
    f.window->setModelModified();
    {
        // The inner block ends this answerer before the one that says No takes over, so that a
        // single one is at work at a time.
        ModalAnswerer cancel(QMessageBox::Cancel);
        QVERIFY(!f.window->close());
        // Proves that the question was really asked; the window could have refused to close for
        // another reason.
        QVERIFY(cancel.seen());
        QCOMPARE(cancel.title(), QStringLiteral("TALLYFLOW"));
        QCOMPARE(
            cancel.text(),
            QStringLiteral("The document has been modified.\nDo you want to save your changes?"));
    }
    QVERIFY(f.window->isVisible());
    // The settings belong to an accepted close, so a cancelled one must leave no file behind.
    QVERIFY(!QFile::exists(f.settingsPath()));

    // No gives up the model's changes but still accepts the close, so the settings are written
    // this time.
    ModalAnswerer no(QMessageBox::No);
    QVERIFY(f.window->close());
    QVERIFY(QFile::exists(f.settingsPath()));
}

void tst_MainWindow::aboutNamesTheVersion()
{
    WindowFixture f;
    // Has to be there before the trigger, as the About box holds up trigger() until it is closed.
    ModalAnswerer ok;
    f.window->findChild<QAction *>(QStringLiteral("aboutAction"))->trigger();
    QVERIFY(ok.seen());
    QCOMPARE(ok.title(), QStringLiteral("About TALLYFLOW"));
    QVERIFY(ok.text().contains(QStringLiteral("1.0.0")));
}

void tst_MainWindow::titleShowsTheFileName()
{
    WindowFixture f;
    // Only the last part of the path reaches the title: "/models/site a/earth.tfnet" shows as
    // "earth.tfnet". The file need not exist for that.
    f.window->setCurrentModelPath(QStringLiteral("/models/site a/earth.tfnet"));
    QCOMPARE(f.window->windowTitle(), QStringLiteral("earth.tfnet[*] - TALLYFLOW"));
    // Giving the model a path must not mark it as modified.
    QVERIFY(!f.window->isWindowModified());
    // An empty path stands for a model that has not been saved, which brings the first title back.
    f.window->setCurrentModelPath(QString());
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Untitled[*] - TALLYFLOW"));
}

void tst_MainWindow::cancelledSaveOfUntitledCancelsTheClose()
{
    WindowFixture f;
    f.window->show();
    f.window->setModelModified();
    // The answers are used in order. Yes agrees to save, and as the model has no path yet, a file
    // dialog follows, which the second answer cancels.
    ModalAnswerer answers({{QMessageBox::Yes, QString()}, {QMessageBox::Cancel, QString()}});
    QVERIFY(!f.window->close());
    // Both titles in this order show that the file dialog came up after the question and that
    // nothing else did.
    QCOMPARE(answers.titles(), QStringList({"TALLYFLOW", "Save"}));
    // For a file dialog the answerer records the name filters as the text.
    QCOMPARE(answers.texts().value(1), QStringLiteral("TALLYFLOW models (*.tfnet);;All files (*)"));
    // The cancelled file dialog has to call off the whole close. If it counted as a finished save,
    // the window would go away with the changes unsaved.
    QVERIFY(f.window->isVisible());
    QVERIFY(f.window->isModelModified());
    QVERIFY(!QFile::exists(f.settingsPath()));
}

// Opening the dialog changes nothing; a type added there does, once it closes.
void tst_MainWindow::resourcesDialogMarksModified()
{
    WindowFixture f;
    f.window->show();
    QVERIFY(!f.window->isModelModified());
    f.window->findChild<QAction *>(QStringLiteral("resourcesAction"))->trigger();
    // trigger() returns while the dialog is still open although it is modal, so the test can work
    // in it without an answerer.
    QVERIFY(f.window->resourcesDialog()->isVisible());
    QVERIFY(f.window->resourcesDialog()->isModal());
    // Closes the dialog as Escape would, with nothing entered, so the model must stay unmodified.
    f.window->resourcesDialog()->reject();
    QVERIFY(!f.window->isModelModified());
    f.window->findChild<QAction *>(QStringLiteral("resourcesAction"))->trigger();
    f.window->resourcesDialog()->newNameEdit()->setText(QStringLiteral("Soil"));
    f.window->resourcesDialog()->addButton()->click();
    // reject() does not take back the added type: closing this dialog in any way keeps what was
    // entered, and so the model is now modified.
    f.window->resourcesDialog()->reject();
    QVERIFY(f.window->isModelModified());
}

void tst_MainWindow::closingTheCodeDialogAppliesItsDeclarations()
{
    WindowFixture f;
    f.window->show();
    auto *dialog = f.window->findChild<QDialog *>(QStringLiteral("codeDialog"));
    auto *editor = f.window->findChild<QTextEdit *>(QStringLiteral("codeEditor"));
    f.window->findChild<QAction *>(QStringLiteral("codeAction"))->trigger();
    QVERIFY(dialog->isVisible() && dialog->isModal());
    // The first statement is a declaration whose expression is worked out on closing: 2+3 is
    // stored as 5. The second is there to show that other statements are left alone, so the number
    // of runs stays 1 instead of becoming 4.
    editor->setPlainText(QStringLiteral("SAVEVALUE total 2+3;\nMULTISIM 4;"));
    QTest::keyClick(dialog, Qt::Key_Escape); // closing in any way applies the code
    QVERIFY(!dialog->isVisible());
    // Checked before at(), which would throw if the name were missing.
    QCOMPARE(f.window->SaveValues().count("total"), std::size_t(1));
    QCOMPARE(f.window->SaveValues().at("total"), 5.0);
    QCOMPARE(f.window->GetNumRuns(), 1); // declarations only
    // Closing must not put the MULTISIM statement aside for a later start either.
    QVERIFY(f.window->InitStatements().empty());

    // Opening the dialog forgets the declarations, so closing it makes them afresh.
    f.window->findChild<QAction *>(QStringLiteral("codeAction"))->trigger();
    QVERIFY(f.window->SaveValues().empty());
    editor->setPlainText(QStringLiteral("SAVEVALUE other 1;"));
    // Closes with the OK button this time, where Escape was used before; both have to apply the
    // code.
    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    // The new text no longer declares "total", so the earlier value must not come back alongside
    // "other".
    QCOMPARE(f.window->SaveValues().count("total"), std::size_t(0));
    QCOMPARE(f.window->SaveValues().count("other"), std::size_t(1));
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"

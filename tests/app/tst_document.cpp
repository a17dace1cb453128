// Model documents in the window: load, save, the title and the modified flag.
#include "appTestSupport.h"

#include "app/tfApp.h"
#include "editor/cTQFusionQueue.h"
#include "editor/cTQNode.h"
#include "editor/cTQScene.h"
#include "editor/cTQSettings.h"
#include "editor/cTQView.h"
#include "engine/cNodeActCombi.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

namespace {

// Read from the source tree, so tests that save do so under f.dir. They rely on its content, such
// as the elements Load, SoilPile and Link3 and the duration Uniform(3,5) of Load.
const QString WorkedExample =
    QStringLiteral(TALLYFLOW_SOURCE_DIR "/tests/modelfile/worked_example.tfnet");

// Returns the temporary message now shown, so it has to be read before another action replaces it.
QString statusMessage(tfApp &window)
{
    return window.statusBar()->currentMessage();
}

// A failed QVERIFY here marks the test as failed but returns only from this helper, so the caller
// goes on. An existing file is replaced, and the text is written out when file is destroyed at the
// end.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

// Every test makes its own WindowFixture, so no window or model is carried from one test to the
// next.
class tst_Document : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initAppTests(); }
    void loadShowsTheFileNameAndLeavesTheModelUnmodified();
    void missingFileIsCanceledAndLeavesAnEmptyUntitledModel();
    void refusedExpressionIsReportedAndStopsTheRun();
    void refusedDurationSavedAndOpenedKeepsTheModel();
    void quietLoadReportsWithoutBoxes();
    void saveAndReloadGiveTheSameModel();
    void failedSaveKeepsTitleAndModifiedFlag();
    void movingAnElementMakesNewAskToSave();
    void saveAsAddsTheExtension();
    void openFromTheFileDialog();
    void clearingKeepsSingleDeletionsConsistent();
    void propertyPanelsAreBuiltWhenFirstOpened();
};

void tst_Document::loadShowsTheFileNameAndLeavesTheModelUnmodified()
{
    WindowFixture f;
    tfApp &w = *f.window;
    QVERIFY(w.loadModel(WorkedExample));
    // "[*]" is Qt's placeholder for the modified mark. windowTitle() returns it unchanged, so
    // these title checks read the same for modified and unmodified models; the flag is checked
    // separately.
    QCOMPARE(w.windowTitle(), QStringLiteral("worked_example.tfnet[*] - TALLYFLOW"));
    QVERIFY(!w.isModelModified());
    QCOMPARE(statusMessage(w), QStringLiteral("File loaded"));
    QVERIFY(w.FindCombi("Load") && w.FindQueue("SoilPile") && w.FindLink("Link3"));
    // FindElement gives the engine's element and fromElement its editor item, so this checks that
    // the element also stands in the window's scene.
    QCOMPARE(cTQNetworkElement::fromElement(w.FindElement("Load"))->scene(), w.scene());
}

void tst_Document::missingFileIsCanceledAndLeavesAnEmptyUntitledModel()
{
    WindowFixture f;
    tfApp &w = *f.window;
    // Puts something into the model first, so that finding it empty afterwards shows the failed
    // load cleared it.
    w.dropElement(QStringLiteral("Queue"), QPoint(50, 50));
    ModalAnswerer ok;
    QVERIFY(!w.loadModel(f.dir.filePath(QStringLiteral("absent.tfnet"))));
    QVERIFY(ok.seen());
    QCOMPARE(statusMessage(w), QStringLiteral("Loading canceled"));
    QVERIFY(w.GetElements().empty());
    QCOMPARE(w.windowTitle(), QStringLiteral("Untitled[*] - TALLYFLOW"));
}

// The model opens with the refused text marked in its field; one box reports the line, and
// a run refuses to start until the text is fixed, naming the element.
void tst_Document::refusedExpressionIsReportedAndStopsTheRun()
{
    WindowFixture f;
    tfApp &w = *f.window;
    const QString path = f.dir.filePath(QStringLiteral("bad.tfnet"));
    writeFile(path, "GENTYPE Default;\nCOMBI Load;\nDURATION Load 3+;\nPOSNODE Load 300 200;\n");
    {
        ModalAnswerer ok;
        // The load counts as successful although a line was refused. The answerer has to exist
        // before the call, because the box opens inside it.
        QVERIFY(w.loadModel(path));
        QCOMPARE(ok.titles(), QStringList({"Model loaded with bad lines"}));
        QCOMPARE(ok.text(), QStringLiteral("Lines of bad.tfnet that could not be loaded (the rest "
                                           "of the model is open):\nLine 3, Load: Incorrect number "
                                           "of arguments for operator or function in:3+"));
    }
    auto *load = cTQNetworkElement::fromElement(w.FindElement("Load"));
    // The field shows what the file said, so the user can correct it there.
    QCOMPARE(load->fieldText("DURATION"), QStringLiteral("3+"));
    QVERIFY(load->hasRefusals());
    QCOMPARE(w.windowTitle(), QStringLiteral("bad.tfnet[*] - TALLYFLOW"));
    QCOMPARE(cTQNode::fromItem(load)->pos(), QPointF(300, 200));
    {
        ModalAnswerer ok;
        w.startRun();
        QCOMPARE(ok.titles(), QStringList({"Error"}));
        QCOMPARE(ok.text(), QStringLiteral("The run cannot start while these elements hold "
                                           "refused texts: Load (DURATION)"));
        // The element named in the box is also selected, so the user can find it in the drawing.
        QVERIFY(load->isSelected());
    }
    // "3+1" gives the plus its missing operand. The field is only the input; readTabs is called
    // before the refusal is checked again.
    load->setFieldText("DURATION", QStringLiteral("3+1"));
    load->readTabs();
    QVERIFY(!load->hasRefusals());
}

// A planner types a duration with a missing bracket, reads the error and saves: the file holds
// the duration in force, and opening it gives the whole model back.
void tst_Document::refusedDurationSavedAndOpenedKeepsTheModel()
{
    WindowFixture f;
    tfApp &w = *f.window;
    w.show();
    QVERIFY(w.loadModel(WorkedExample));
    w.dropElement(QStringLiteral("NormalAct"), QPoint(200, 200));
    // The test counts on this name for the dropped activity; the check below stops it before the
    // pointer is used if there is no such element.
    auto *normal = cTQNetworkElement::fromElement(w.FindElement("Normal7"));
    QVERIFY(normal);
    // Names are taken before the refused text is entered, as the measure for the reloaded model.
    // The lambda is called on the spot so that the list can be const.
    const std::vector<std::string> names = [&w] {
        std::vector<std::string> n;
        for (const auto &[name, element] : w.GetElements())
            n.push_back(name);
        return n;
    }();
    normal->setFieldText("DURATION", QStringLiteral("Uniform(3,"));
    {
        ModalAnswerer ok;
        normal->editExceptions();
        QCOMPARE(ok.titles(), QStringList({"Error"}));
        // "Uniform(3," has ten characters, so character 11 is the place just past its end, where
        // the closing bracket was still expected.
        QCOMPARE(ok.text(), QStringLiteral("Unbalanced brackets in 'Uniform(3,' at character 11"));
    }
    // The refused text stays in the field after the error, so the save below happens while field
    // and engine disagree.
    QCOMPARE(normal->fieldText("DURATION"), QStringLiteral("Uniform(3,"));
    const QString path = f.dir.filePath(QStringLiteral("planned.tfnet"));
    QVERIFY(w.saveModelTo(path));
    const QByteArray saved = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // This is how the refused text would look in the file, with the semicolon that ends a
    // statement right behind it.
    QVERIFY(!saved.contains("Uniform(3,;"));
    {
        ModalAnswerer none;
        QVERIFY(w.loadModel(path));
        // A box here would mean that the file just written has lines the reader refuses.
        QVERIFY(!none.seen());
    }
    std::vector<std::string> reloaded;
    for (const auto &[name, element] : w.GetElements())
        reloaded.push_back(name);
    QCOMPARE(reloaded, names);
    // Looks at an element that was never edited: its duration and place must come through the save
    // as well.
    QCOMPARE(w.FindCombi("Load")->GetDurationText(), std::string("Uniform(3,5)"));
    QCOMPARE(cTQNode::fromItem(cTQNetworkElement::fromElement(w.FindElement("Load")))->pos(),
             QPointF(300, 200));
    auto *reread = cTQNetworkElement::fromElement(w.FindElement("Normal7"));
    QVERIFY(!reread->hasRefusals());
    // After reopening, the field shows the duration the engine holds; the refused text lived only
    // in the earlier window state.
    QCOMPARE(reread->fieldText("DURATION"),
             QString::fromStdString(
                 dynamic_cast<cNodeAct *>(w.FindElement("Normal7"))->GetDurationText()));
}

void tst_Document::quietLoadReportsWithoutBoxes()
{
    WindowFixture f;
    tfApp &w = *f.window;
    const QString bad = f.dir.filePath(QStringLiteral("bad.tfnet"));
    writeFile(bad, "GENTYPE Default;\nCOMBI Load;\nDURATION Load 3+;\n");
    // One answerer covers the whole test, so the check on the last line speaks for every load in
    // between.
    ModalAnswerer none;
    QString error;
    // False is returned here for a file that cannot be opened. The faulty models further down
    // return true with a text in error, so a caller has to look at both.
    QVERIFY(!w.loadModelQuietly(f.dir.filePath(QStringLiteral("absent.tfnet")), error));
    QVERIFY(error.startsWith(QStringLiteral("Unable to open file: ")));
    QCOMPARE(statusMessage(w), QStringLiteral("Loading canceled"));
    // The model loads; the report is the reason given.
    QVERIFY(w.loadModelQuietly(bad, error));
    QCOMPARE(error, QStringLiteral("Lines of bad.tfnet that could not be loaded (the rest of the "
                                   "model is open):\nLine 3, Load: Incorrect number of arguments "
                                   "for operator or function in:3+"));
    QVERIFY(w.FindCombi("Load"));
    // The model loads; the fault of its code's declarations is the reason given.
    writeFile(bad, "GENTYPE Default;\nCOMBI Load;\n/<CODE>\nSAVEVALUE x 1/0;\n/<CODE>\n");
    QVERIFY(w.loadModelQuietly(bad, error));
    // A fault in the code section is reported by its message alone, without the heading and line
    // number that a bad model line gets.
    QCOMPARE(error, QStringLiteral("Division by 0."));
    QVERIFY(w.FindCombi("Load"));
    QVERIFY(w.loadModelQuietly(WorkedExample, error));
    // error still held the division message before this call, so an empty text shows that a clean
    // load resets it.
    QVERIFY(error.isEmpty());
    QVERIFY(!none.seen());
}

void tst_Document::saveAndReloadGiveTheSameModel()
{
    WindowFixture f;
    tfApp &w = *f.window;
    QVERIFY(w.loadModel(WorkedExample));
    QVERIFY(!w.isWindowModified());
    // Sets the flag without a real change, so that the save has something to clear.
    w.setModelModified();
    QVERIFY(w.isWindowModified()); // the title's asterisk
    const QString path = f.dir.filePath(QStringLiteral("copy.tfnet"));
    QVERIFY(w.saveModelTo(path));
    QCOMPARE(statusMessage(w), QStringLiteral("File saved"));
    QCOMPARE(w.windowTitle(), QStringLiteral("copy.tfnet[*] - TALLYFLOW"));
    QVERIFY(!w.isModelModified());
    QVERIFY(!w.isWindowModified());
    // Saving must leave no file with this added ending beside the model.
    QVERIFY(!QFile::exists(path + QStringLiteral(".new")));

    std::vector<std::string> names;
    for (const auto &[name, element] : w.GetElements())
        names.push_back(name);
    // Loading replaces the model in the window, so the names collected next come from the saved
    // copy. They are compared in order, not just as a set.
    QVERIFY(w.loadModel(path));
    std::vector<std::string> reloaded;
    for (const auto &[name, element] : w.GetElements())
        reloaded.push_back(name);
    QCOMPARE(reloaded, names);
    // Save on a titled model writes to its file without asking.
    QVERIFY(w.saveModel());
}

void tst_Document::failedSaveKeepsTitleAndModifiedFlag()
{
    WindowFixture f;
    tfApp &w = *f.window;
    w.setModelModified();
    ModalAnswerer ok;
    // The folders in this path do not exist and saving does not create them, so the file cannot be
    // written.
    QVERIFY(!w.saveModelTo(f.dir.filePath(QStringLiteral("no/such/dir/model.tfnet"))));
    QCOMPARE(statusMessage(w), QStringLiteral("Saving canceled"));
    QVERIFY(w.isModelModified());
    QVERIFY(w.isWindowModified());
    // The title takes a new name only from a save that worked.
    QCOMPARE(w.windowTitle(), QStringLiteral("Untitled[*] - TALLYFLOW"));
}

void tst_Document::movingAnElementMakesNewAskToSave()
{
    WindowFixture f;
    tfApp &w = *f.window;
    w.show();
    QVERIFY(w.loadModel(WorkedExample));
    auto *load = cTQNode::fromItem(cTQNetworkElement::fromElement(w.FindElement("Load")));
    // Mouse events go to the viewport, so the item's scene position is first turned into viewport
    // coordinates.
    const QPoint from = w.view()->mapFromScene(load->pos());
    QTest::mouseClick(w.view()->viewport(), Qt::LeftButton, {}, from);
    QVERIFY(!w.isModelModified()); // a click only shows the panel
    // Press, moves and release form one drag, ending 60 pixels to the right and 40 down. The click
    // before it had no movement and so left the model unmodified.
    QTest::mousePress(w.view()->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(w.view()->viewport(), from + QPoint(20, 20));
    QTest::mouseMove(w.view()->viewport(), from + QPoint(60, 40));
    QTest::mouseRelease(w.view()->viewport(), Qt::LeftButton, {}, from + QPoint(60, 40));
    QVERIFY(w.isModelModified());
    QVERIFY(w.isWindowModified());
    w.findChild<QAction *>(QStringLiteral("undoAction"))->trigger();
    QVERIFY(!w.isWindowModified()); // undone back to the file
    // Besides checking redo, this leaves the model modified again, which the question on New below
    // depends on.
    w.findChild<QAction *>(QStringLiteral("redoAction"))->trigger();
    QVERIFY(w.isWindowModified());

    {
        // Kept in its own block, so this answerer is gone before the one that answers No is made.
        ModalAnswerer cancel(QMessageBox::Cancel);
        w.findChild<QAction *>(QStringLiteral("newAction"))->trigger();
        QCOMPARE(cancel.titles(), QStringList({"TALLYFLOW"}));
        QVERIFY(w.FindCombi("Load")); // cancelled: the model stays
    }

    ModalAnswerer no(QMessageBox::No);
    w.findChild<QAction *>(QStringLiteral("newAction"))->trigger();
    QVERIFY(w.GetElements().empty());
    // A new model has no elements but still has the Default type.
    QVERIFY(w.FindResType("Default"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Untitled[*] - TALLYFLOW"));
    QVERIFY(!w.isModelModified());
}

void tst_Document::openFromTheFileDialog()
{
    WindowFixture f;
    tfApp &w = *f.window;
    w.show();
    // The answer pairs the button with the text to enter, here the path of the model to open.
    ModalAnswerer choose({{QMessageBox::Ok, WorkedExample}});
    w.findChild<QAction *>(QStringLiteral("openAction"))->trigger();
    QCOMPARE(choose.titles(), QStringList({"Open TALLYFLOW Model"}));
    // In a Qt file dialog ";;" separates the filters, so model files come first and all files
    // second.
    QCOMPARE(choose.texts(), QStringList({"TALLYFLOW models (*.tfnet);;All files (*)"}));
    QVERIFY(w.FindCombi("Load"));
    QVERIFY(!w.isModelModified());
}

void tst_Document::saveAsAddsTheExtension()
{
    WindowFixture f;
    tfApp &w = *f.window;
    w.show();
    auto *saveAs = w.findChild<QAction *>(QStringLiteral("saveAsAction"));
    QCOMPARE(saveAs->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    // The extension is added only to a name that has none: "plan" becomes "plan.tfnet", while
    // "plan.v2.tfnet" and "plan.txt" are saved as typed.
    const struct
    {
        QString typed;
        QString saved;
    } cases[] = {
        {f.dir.filePath(QStringLiteral("plan")), f.dir.filePath(QStringLiteral("plan.tfnet"))},
        {f.dir.filePath(QStringLiteral("plan.v2.tfnet")),
         f.dir.filePath(QStringLiteral("plan.v2.tfnet"))},
        {f.dir.filePath(QStringLiteral("plan.txt")), f.dir.filePath(QStringLiteral("plan.txt"))},
    };
    for (const auto &c : cases) {
        ModalAnswerer choose({{QMessageBox::Ok, c.typed}});
        saveAs->trigger();
        QCOMPARE(choose.titles(), QStringList({"Save"}));
        QVERIFY2(QFile::exists(c.saved), qPrintable(c.saved));
        // The window has to remember the name with the extension, not the typed one.
        QCOMPARE(w.currentModelPath(), c.saved);
    }
    // Makes sure the first case did not write a file under the bare name as well.
    QVERIFY(!QFile::exists(f.dir.filePath(QStringLiteral("plan"))));
}

// Clearing takes every element without the per-element bookkeeping; afterwards a single
// deletion keeps the fusion queues consistent again.
void tst_Document::clearingKeepsSingleDeletionsConsistent()
{
    WindowFixture f;
    tfApp &w = *f.window;
    const QString model = QStringLiteral(TALLYFLOW_SOURCE_DIR "/examples/haul_two_sites.tfnet");
    QString error;
    QVERIFY(w.loadModelQuietly(model, error));
    w.clearModel();
    QVERIFY(w.GetElements().empty());
    // The flag is static and does not go away with the model, so if left on it would still hold
    // for the model loaded next.
    QVERIFY(!cTQSettings::closing());
    QVERIFY(w.loadModelQuietly(model, error));
    auto *fusion = dynamic_cast<cTQFusionQueue *>(w.FindElement("TrkBack"));
    QVERIFY(fusion);
    // Establishes the starting point; without this link to TrkWait the last check would pass
    // whatever the deletion did.
    QCOMPARE(fusion->fusedQueueName(), std::string("TrkWait"));
    // Only the queue is deleted, so the fusion pointer can still be used afterwards.
    w.deleteElement(w.FindElement("TrkWait"));
    QVERIFY(fusion->fusedQueueName() != "TrkWait"); // refreshed: another queue or none
}

// A loaded model builds no dialog; opening one builds it with the element's texts, and a save
// writes the same file whether or not the dialogs were built.
void tst_Document::propertyPanelsAreBuiltWhenFirstOpened()
{
    WindowFixture f;
    tfApp &w = *f.window;
    const QString model = QStringLiteral(TALLYFLOW_SOURCE_DIR "/examples/earthmoving.tfnet");
    QString error;
    QVERIFY(w.loadModelQuietly(model, error));
    // Asks hasDialog() rather than dialog(), because dialog() builds a missing dialog and would
    // change what is being measured.
    const auto built = [&w] {
        QStringList names;
        for (const auto &[name, element] : w.GetElements())
            if (cTQNetworkElement::fromElement(element.get())->hasDialog())
                names << QString::fromStdString(name);
        return names;
    };
    QCOMPARE(built(), QStringList());
    const QString unopened = f.dir.filePath(QStringLiteral("unopened.tfnet"));
    // Saved while no dialog exists; this is the file that the later save is compared with.
    QVERIFY(w.saveModelTo(unopened));

    auto *load = cTQNetworkElement::fromElement(w.FindElement("Load"));
    w.showElementPanel(load);
    // Showing one panel builds that element's dialog and no other.
    QCOMPARE(built(), QStringList(QStringLiteral("Load")));
    QCOMPARE(load->dialog()->findChild<QLineEdit *>(QStringLiteral("durationEdit"))->text(),
             QStringLiteral("Uniform(3,5)"));
    // Called only for its effect: each call builds the element's dialog if it is not there yet, so
    // the second save runs with all of them built.
    for (const auto &[name, element] : w.GetElements())
        cTQNetworkElement::fromElement(element.get())->dialog();
    const QString opened = f.dir.filePath(QStringLiteral("opened.tfnet"));
    QVERIFY(w.saveModelTo(opened));
    QFile a(unopened);
    QFile b(opened);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Compares the raw bytes, so even a change in spacing or order caused by the dialogs would
    // fail.
    QCOMPARE(a.readAll(), b.readAll());
}

QTEST_MAIN(tst_Document)
#include "tst_document.moc"

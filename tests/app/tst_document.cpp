// Model documents in the window: load, save, the title and the modified flag.
#include "appTestSupport.h"

#include "app/tfApp.h"
#include "editor/cTQFusionQueue.h"
#include "editor/cTQNode.h"
#include "editor/cTQSettings.h"
#include "editor/cTQScene.h"
#include "editor/cTQView.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

namespace {

const QString WorkedExample =
    QStringLiteral(TALLYFLOW_SOURCE_DIR "/tests/modelfile/worked_example.tfnet");

QString statusMessage(tfApp &window)
{
    return window.statusBar()->currentMessage();
}

void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class tst_Document : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initAppTests(); }
    void loadShowsTheFileNameAndLeavesTheModelUnmodified();
    void missingFileIsCanceledAndLeavesAnEmptyUntitledModel();
    void refusedExpressionKeepsWhatWasReadUnderTheOldTitle();
    void quietLoadReportsWithoutBoxes();
    void saveAndReloadGiveTheSameModel();
    void failedSaveKeepsTitleAndModifiedFlag();
    void movingAnElementMakesNewAskToSave();
    void openFromTheFileDialog();
    void clearingKeepsSingleDeletionsConsistent();
    void propertyPanelsAreBuiltWhenFirstOpened();
};

void tst_Document::loadShowsTheFileNameAndLeavesTheModelUnmodified()
{
    WindowFixture f;
    tfApp &w = *f.window;
    QVERIFY(w.loadModel(WorkedExample));
    QCOMPARE(w.windowTitle(), QStringLiteral("worked_example.tfnet[*] - TALLYFLOW"));
    QVERIFY(!w.isModelModified());
    QCOMPARE(statusMessage(w), QStringLiteral("File loaded"));
    QVERIFY(w.FindCombi("Load") && w.FindQueue("SoilPile") && w.FindLink("Link3"));
    QCOMPARE(cTQNetworkElement::fromElement(w.FindElement("Load"))->scene(), w.scene());
}

void tst_Document::missingFileIsCanceledAndLeavesAnEmptyUntitledModel()
{
    WindowFixture f;
    tfApp &w = *f.window;
    w.dropElement(QStringLiteral("Queue"), QPoint(50, 50));
    ModalAnswerer ok;
    QVERIFY(!w.loadModel(f.dir.filePath(QStringLiteral("absent.tfnet"))));
    QVERIFY(ok.seen());
    QCOMPARE(statusMessage(w), QStringLiteral("Loading canceled"));
    QVERIFY(w.GetElements().empty());
    QCOMPARE(w.windowTitle(), QStringLiteral("Untitled[*] - TALLYFLOW"));
}

void tst_Document::refusedExpressionKeepsWhatWasReadUnderTheOldTitle()
{
    WindowFixture f;
    tfApp &w = *f.window;
    const QString path = f.dir.filePath(QStringLiteral("bad.tfnet"));
    writeFile(path, "GENTYPE Default;\nCOMBI Load;\nDURATION Load 3+;\n");
    ModalAnswerer ok;
    QVERIFY(!w.loadModel(path));
    QCOMPARE(ok.titles(), QStringList({"Error"}));
    QCOMPARE(ok.text(), QStringLiteral("Error reading file."));
    QVERIFY(w.FindCombi("Load"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Untitled[*] - TALLYFLOW"));
    QVERIFY(statusMessage(w).isEmpty());
}

void tst_Document::quietLoadReportsWithoutBoxes()
{
    WindowFixture f;
    tfApp &w = *f.window;
    const QString bad = f.dir.filePath(QStringLiteral("bad.tfnet"));
    writeFile(bad, "GENTYPE Default;\nCOMBI Load;\nDURATION Load 3+;\n");
    ModalAnswerer none;
    QString error;
    QVERIFY(!w.loadModelQuietly(f.dir.filePath(QStringLiteral("absent.tfnet")), error));
    QVERIFY(error.startsWith(QStringLiteral("Unable to open file: ")));
    QCOMPARE(statusMessage(w), QStringLiteral("Loading canceled"));
    QVERIFY(!w.loadModelQuietly(bad, error));
    QCOMPARE(error, QStringLiteral("Error reading file. Incorrect number of arguments for "
                                   "operator or function in:3+"));
    // The model loads; the fault of its code's declarations is the reason given.
    writeFile(bad, "GENTYPE Default;\nCOMBI Load;\n/<CODE>\nSAVEVALUE x 1/0;\n/<CODE>\n");
    QVERIFY(w.loadModelQuietly(bad, error));
    QCOMPARE(error, QStringLiteral("Division by 0."));
    QVERIFY(w.FindCombi("Load"));
    QVERIFY(w.loadModelQuietly(WorkedExample, error));
    QVERIFY(error.isEmpty());
    QVERIFY(!none.seen());
}

void tst_Document::saveAndReloadGiveTheSameModel()
{
    WindowFixture f;
    tfApp &w = *f.window;
    QVERIFY(w.loadModel(WorkedExample));
    w.setModelModified();
    const QString path = f.dir.filePath(QStringLiteral("copy.tfnet"));
    QVERIFY(w.saveModelTo(path));
    QCOMPARE(statusMessage(w), QStringLiteral("File saved"));
    QCOMPARE(w.windowTitle(), QStringLiteral("copy.tfnet[*] - TALLYFLOW"));
    QVERIFY(!w.isModelModified());
    QVERIFY(!QFile::exists(path + QStringLiteral(".new")));

    std::vector<std::string> names;
    for (const auto &[name, element] : w.GetElements())
        names.push_back(name);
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
    QVERIFY(!w.saveModelTo(f.dir.filePath(QStringLiteral("no/such/dir/model.tfnet"))));
    QCOMPARE(statusMessage(w), QStringLiteral("Saving canceled"));
    QVERIFY(w.isModelModified());
    QCOMPARE(w.windowTitle(), QStringLiteral("Untitled[*] - TALLYFLOW"));
}

void tst_Document::movingAnElementMakesNewAskToSave()
{
    WindowFixture f;
    tfApp &w = *f.window;
    w.show();
    QVERIFY(w.loadModel(WorkedExample));
    auto *load = cTQNode::fromItem(cTQNetworkElement::fromElement(w.FindElement("Load")));
    const QPoint from = w.view()->mapFromScene(load->pos());
    QTest::mouseClick(w.view()->viewport(), Qt::LeftButton, {}, from);
    QVERIFY(!w.isModelModified()); // a click only shows the panel
    QTest::mousePress(w.view()->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(w.view()->viewport(), from + QPoint(20, 20));
    QTest::mouseMove(w.view()->viewport(), from + QPoint(60, 40));
    QTest::mouseRelease(w.view()->viewport(), Qt::LeftButton, {}, from + QPoint(60, 40));
    QVERIFY(w.isModelModified());

    {
        ModalAnswerer cancel(QMessageBox::Cancel);
        w.findChild<QAction *>(QStringLiteral("newAction"))->trigger();
        QCOMPARE(cancel.titles(), QStringList({"TALLYFLOW"}));
        QVERIFY(w.FindCombi("Load")); // cancelled: the model stays
    }

    ModalAnswerer no(QMessageBox::No);
    w.findChild<QAction *>(QStringLiteral("newAction"))->trigger();
    QVERIFY(w.GetElements().empty());
    QVERIFY(w.FindResType("Default"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Untitled[*] - TALLYFLOW"));
    QVERIFY(!w.isModelModified());
}

void tst_Document::openFromTheFileDialog()
{
    WindowFixture f;
    tfApp &w = *f.window;
    w.show();
    ModalAnswerer choose({{QMessageBox::Ok, WorkedExample}});
    w.findChild<QAction *>(QStringLiteral("openAction"))->trigger();
    QCOMPARE(choose.titles(), QStringList({"Open TALLYFLOW Model"}));
    QCOMPARE(choose.texts(), QStringList({"TALLYFLOW Files (*.tfnet)"}));
    QVERIFY(w.FindCombi("Load"));
    QVERIFY(!w.isModelModified());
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
    QVERIFY(!cTQSettings::closing());
    QVERIFY(w.loadModelQuietly(model, error));
    auto *fusion = dynamic_cast<cTQFusionQueue *>(w.FindElement("TrkBack"));
    QVERIFY(fusion);
    QCOMPARE(fusion->fusedQueueName(), std::string("TrkWait"));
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
    const auto built = [&w] {
        QStringList names;
        for (const auto &[name, element] : w.GetElements())
            if (cTQNetworkElement::fromElement(element.get())->hasDialog())
                names << QString::fromStdString(name);
        return names;
    };
    QCOMPARE(built(), QStringList());
    const QString unopened = f.dir.filePath(QStringLiteral("unopened.tfnet"));
    QVERIFY(w.saveModelTo(unopened));

    auto *load = cTQNetworkElement::fromElement(w.FindElement("Load"));
    w.showElementPanel(load);
    QCOMPARE(built(), QStringList(QStringLiteral("Load")));
    QCOMPARE(load->dialog()->findChild<QLineEdit *>(QStringLiteral("durationEdit"))->text(),
             QStringLiteral("Uniform(3,5)"));
    for (const auto &[name, element] : w.GetElements())
        cTQNetworkElement::fromElement(element.get())->dialog();
    const QString opened = f.dir.filePath(QStringLiteral("opened.tfnet"));
    QVERIFY(w.saveModelTo(opened));
    QFile a(unopened);
    QFile b(opened);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(a.readAll(), b.readAll());
}

QTEST_MAIN(tst_Document)
#include "tst_document.moc"

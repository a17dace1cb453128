// Undo and redo in the window: every kind of edit, made as a user makes it, is one command that
// gives back the model before it byte for byte, and the one after it.
#include "appTestSupport.h"

#include "app/tfApp.h"
#include "editor/cDialogRes.h"
#include "editor/cTQCombi.h"
#include "editor/cTQElemIcon.h"
#include "editor/cTQLink.h"
#include "editor/cTQQueue.h"
#include "editor/cTQScene.h"
#include "editor/cTQView.h"
#include "editor/tLinkCP.h"
#include "editor/tNodeCP.h"
#include "engine/cNetworkElement.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QUndoStack>

#include <functional>

namespace {

// Gives null when no element has the name or when it is of another type. Callers mostly use the
// result unchecked, so a step must use the name the element has at that point. Looking up by name
// also lets the same steps run in any window.
template <typename Item> Item *item(tfApp &window, const char *name)
{
    return dynamic_cast<Item *>(window.FindElement(name));
}

// The result is in the viewport's coordinates, which is why the mouse events are sent to the
// viewport and not to the view.
QPoint at(tfApp &window, QPointF scenePos)
{
    return window.view()->mapFromScene(scenePos);
}

// A left-button drag on the view, in two moves as a hand makes it.
void drag(tfApp &window, QPointF fromScene, QPointF toScene)
{
    QWidget *viewport = window.view()->viewport();
    // Both ends are turned into pixels before the press, so nothing that happens during the drag
    // can shift the target.
    const QPoint from = at(window, fromScene);
    const QPoint to = at(window, toScene);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, (from + to) / 2);
    QTest::mouseMove(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
}

// With no node given, the marker is dropped at (900, 900), far from the nodes these tests place,
// which leaves that end of the link unconnected.
void dragMarker(tfApp &window, tLinkCP *marker, const cTQNode *onto)
{
    drag(window, marker->scenePos(), onto ? onto->pos() : QPointF(900, 900));
}

QAction *action(tfApp &window, const char *name)
{
    return window.findChild<QAction *>(QLatin1String(name));
}

// Types the text into the panel's field and presses OK.
void applyField(cTQNetworkElement *element, const char *field, const QString &text)
{
    element->writeTabs();
    element->dialog()->findChild<QLineEdit *>(QLatin1String(field))->setText(text);
    // The edit goes in through the real OK button, the same way as a user's. Setting the field's
    // text is only the typing.
    element->buttonBox()->button(QDialogButtonBox::Ok)->click();
}

// The text is the exact one the undo stack must show after the edit, and it also serves as the
// message when a check fails.
struct tStep
{
    const char *undoText;
    std::function<void(tfApp &)> make;
};

// One of every kind of edit, in an order where each finds what it needs.
const std::vector<tStep> &steps()
{
    // The order matters. Default names share one running number over nodes and links, so Queue1,
    // Combi2, Queue3 and Link4 are followed by Combi5 for the pasted node. Combi2 is called Load
    // from its rename on, and later steps look it up by that name.
    static const std::vector<tStep> list = {
        {"Add Queue1",
         [](tfApp &w) {
             dropTool(w, "Queue", {120, 120});
         }},
        {"Add Combi2",
         [](tfApp &w) {
             dropTool(w, "Combi", {300, 120});
         }},
        {"Add Queue3",
         [](tfApp &w) {
             dropTool(w, "Queue", {480, 120});
         }},
        {"Add Link4",
         [](tfApp &w) {
             // The link is dropped below the nodes, which stand at a height of 120, so it starts
             // with both ends free. The next two steps connect one end each and are two commands
             // with the same text.
             dropTool(w, "Link", {200, 300});
         }},
        {"Connect Link4",
         [](tfApp &w) {
             dragMarker(w, item<cTQLink>(w, "Link4")->startMarker(), item<cTQNode>(w, "Queue1"));
         }},
        {"Connect Link4",
         [](tfApp &w) {
             dragMarker(w, item<cTQLink>(w, "Link4")->endMarker(), item<cTQNode>(w, "Combi2"));
         }},
        {"Move Queue1",
         [](tfApp &w) {
             // An element still selected from an earlier step could move along and change the
             // command's text from one name to a count.
             w.scene()->clearSelection();
             drag(w, item<cTQNode>(w, "Queue1")->pos(),
                  item<cTQNode>(w, "Queue1")->pos() + QPointF(0, 60));
         }},
        {"Move 2 elements",
         [](tfApp &w) {
             // Dragging one selected node takes the other with it, and the two moves must make one
             // command.
             w.scene()->clearSelection();
             item<cTQNode>(w, "Combi2")->setSelected(true);
             item<cTQNode>(w, "Queue3")->setSelected(true);
             drag(w, item<cTQNode>(w, "Combi2")->pos(),
                  item<cTQNode>(w, "Combi2")->pos() + QPointF(40, 40));
         }},
        {"Edit Combi2",
         [](tfApp &w) { applyField(item<cTQCombi>(w, "Combi2"), "durationEdit", "Uniform(3,5)"); }},
        {"Rename Combi2 to Load",
         [](tfApp &w) { applyField(item<cTQCombi>(w, "Combi2"), "nameEdit", "Load"); }},
        {"Edit Link4", [](tfApp &w) { applyField(item<cTQLink>(w, "Link4"), "DRAWAMT", "5"); }},
        {"Edit the resource types",
         [](tfApp &w) {
             action(w, "resourcesAction")->trigger();
             // The type added here is the one chosen for Queue3 in the next step, so these two
             // cannot change places.
             w.resourcesDialog()->newNameEdit()->setText("Soil");
             w.resourcesDialog()->addButton()->click();
             w.resourcesDialog()->accept();
         }},
        {"Edit Queue3",
         [](tfApp &w) {
             auto *queue = item<cTQQueue>(w, "Queue3");
             queue->writeTabs();
             queue->dialog()->findChild<QComboBox *>()->setCurrentText("Soil");
             queue->buttonBox()->button(QDialogButtonBox::Ok)->click();
         }},
        {"Edit the model code",
         [](tfApp &w) {
             action(w, "codeAction")->trigger();
             w.findChild<QTextEdit *>("codeEditor")->setPlainText("SAVEVALUE Trips 0");
             w.findChild<QDialog *>("codeDialog")->accept();
         }},
        {"Paste Combi5",
         [](tfApp &w) {
             // Copying must not make a command, since the step may add just one to the stack. The
             // name Load is taken, so the copy gets a default name.
             w.scene()->clearSelection();
             item<cTQNode>(w, "Load")->setSelected(true);
             action(w, "copyAction")->trigger();
             action(w, "pasteAction")->trigger();
         }},
        {"Disconnect Link4",
         [](tfApp &w) { dragMarker(w, item<cTQLink>(w, "Link4")->endMarker(), nullptr); }},
        {"Delete Queue1",
         [](tfApp &w) {
             w.scene()->clearSelection();
             item<cTQNode>(w, "Queue1")->setSelected(true);
             action(w, "deleteAction")->trigger();
         }},
        {"Delete 2 elements",
         [](tfApp &w) {
             // Load, Queue3, Link4 and Combi5 are left at this point. Taking the first two out of
             // the selection leaves Link4 and Combi5, the two of the command's text; the link has
             // outlived Queue1, which it started from.
             action(w, "selectAllAction")->trigger();
             item<cTQNode>(w, "Load")->setSelected(false);
             item<cTQNode>(w, "Queue3")->setSelected(false);
             action(w, "deleteAction")->trigger();
         }},
    };
    return list;
}

// The window's states before the first step and after each.
std::vector<tModelState> makeSteps(tfApp &w)
{
    // The list is one longer than the steps: states[0] is the start, and steps()[i - 1] leads from
    // states[i - 1] to states[i].
    std::vector<tModelState> states{w.modelState()};
    for (const tStep &step : steps()) {
        step.make(w);
        states.push_back(w.modelState());
    }
    return states;
}

} // namespace

// Each test builds its own window, so none depends on the model another has left.
class tst_Undo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initAppTests(); }
    void everyEditIsOneCommandThatUndoesAndRedoesExactly();
    void aLongChainUndoesToTheStartAndRedoesToTheEnd();
    void modifiedFlagFollowsTheCleanState();
    void editMenuShowsTheCommandTexts();
    void copyAndPasteBetweenWindows();
};

// Each step is made, undone and redone before the next one. The redo is more than a check: it puts
// the edit back, so the next step finds the model it needs and the stack again stands at its end,
// where one more command raises the count by one.
void tst_Undo::everyEditIsOneCommandThatUndoesAndRedoesExactly()
{
    WindowFixture f;
    tfApp &w = *f.window;
    w.show();
    QUndoStack &stack = *w.undoStack();
    for (const tStep &step : steps()) {
        const tModelState before = w.modelState();
        const int count = stack.count();
        step.make(w);
        const tModelState after = w.modelState();
        // If the edit had changed nothing, the comparison after the undo would pass without
        // proving anything.
        QVERIFY2(after != before, step.undoText);
        QCOMPARE(stack.count(), count + 1);
        QCOMPARE(stack.undoText(), QString::fromLatin1(step.undoText));
        stack.undo();
        QVERIFY2(w.modelState() == before, step.undoText);
        stack.redo();
        // The two parts are compared apart, so the failing line tells whether the file text or the
        // extras differ.
        QVERIFY2(w.modelState().file == after.file, step.undoText);
        QVERIFY2(w.modelState().extras == after.extras, step.undoText);
    }
}

void tst_Undo::aLongChainUndoesToTheStartAndRedoesToTheEnd()
{
    WindowFixture f;
    tfApp &w = *f.window;
    w.show();
    // The counter is shared by the whole process and not held by the window, so its value is noted
    // here and must be back once everything is undone.
    const int serialsBefore = cNetworkElement::GetSerialCounter();
    const std::vector<tModelState> states = makeSteps(w);
    const std::size_t last = states.size() - 1;
    // The index stops at 1 because undoing steps()[i - 1] must give states[i - 1]; the last undo
    // therefore lands on states[0], the empty model.
    for (std::size_t i = last; i > 0; --i) {
        action(w, "undoAction")->trigger();
        QVERIFY2(w.modelState() == states[i - 1], steps()[i - 1].undoText);
    }
    QVERIFY(!action(w, "undoAction")->isEnabled());
    QVERIFY(w.GetElements().empty());
    QCOMPARE(cNetworkElement::GetSerialCounter(), serialsBefore);
    for (std::size_t i = 1; i <= last; ++i) {
        action(w, "redoAction")->trigger();
        QVERIFY2(w.modelState() == states[i], steps()[i - 1].undoText);
    }
    // A redone model runs as the one that was built: the serials that break ties came back.
    QCOMPARE(item<cTQNode>(w, "Load")->GetSerial(), 1);
}

// The flag must tell whether the model differs from the last clean state, not whether something
// was done. The test crosses that state in both directions, first with the clean state at the
// start and then with it moved by a save.
void tst_Undo::modifiedFlagFollowsTheCleanState()
{
    WindowFixture f;
    tfApp &w = *f.window;
    w.show();
    QVERIFY(!w.isModelModified());
    dropTool(w, "Queue", {120, 120});
    QVERIFY(w.isModelModified());
    action(w, "undoAction")->trigger();
    QVERIFY(!w.isModelModified()); // back where it started
    action(w, "redoAction")->trigger();
    QVERIFY(w.isModelModified());
    // Saving makes the model with the queue the clean state, so the same undo that cleared the
    // flag before now sets it.
    QVERIFY(w.saveModelTo(f.dir.filePath("model.tfnet")));
    QVERIFY(!w.isModelModified());
    action(w, "undoAction")->trigger();
    QVERIFY(w.isModelModified()); // away from the saved state
    action(w, "redoAction")->trigger();
    QVERIFY(!w.isModelModified());
    // Clicking a node only shows its panel.
    QTest::mouseClick(w.view()->viewport(), Qt::LeftButton, {},
                      at(w, item<cTQNode>(w, "Queue1")->pos()));
    QVERIFY(!w.isModelModified());
    // Loading must also empty the undo history, as its commands belong to the model that was
    // replaced.
    QVERIFY(w.loadModel(f.dir.filePath("model.tfnet")));
    QVERIFY(!w.isModelModified());
    QVERIFY(!w.undoStack()->canUndo());
}

void tst_Undo::editMenuShowsTheCommandTexts()
{
    WindowFixture f;
    tfApp &w = *f.window;
    w.show();
    // The shortcuts are compared with the platform's standard keys, so the check holds on systems
    // where these differ.
    QCOMPARE(action(w, "undoAction")->shortcut(), QKeySequence(QKeySequence::Undo));
    QCOMPARE(action(w, "pasteAction")->shortcut(), QKeySequence(QKeySequence::Paste));
    QVERIFY(!action(w, "undoAction")->isEnabled());
    dropTool(w, "Queue", {120, 120});
    dropTool(w, "Queue", {220, 120});
    dropTool(w, "Queue", {320, 120});
    // All three queues are selected, so dragging Queue1 moves them together. Undoing that one
    // command offers it for redo and brings the command before it, the adding of Queue3, to the
    // undo entry.
    action(w, "selectAllAction")->trigger();
    drag(w, item<cTQNode>(w, "Queue1")->pos(), item<cTQNode>(w, "Queue1")->pos() + QPointF(30, 30));
    QCOMPARE(action(w, "undoAction")->text(), QStringLiteral("&Undo Move 3 elements"));
    QVERIFY(action(w, "undoAction")->isEnabled());
    action(w, "undoAction")->trigger();
    QCOMPARE(action(w, "redoAction")->text(), QStringLiteral("&Redo Move 3 elements"));
    QCOMPARE(action(w, "undoAction")->text(), QStringLiteral("&Undo Add Queue3"));
}

// Two main windows cannot live at once (the model is process-wide), so the second window is
// made after the first is gone, as a second program would find the clipboard.
void tst_Undo::copyAndPasteBetweenWindows()
{
    // Kept outside the block because the text is compared after the first window is gone.
    QString copied;
    {
        WindowFixture f;
        f.window->show();
        QVERIFY(f.window->loadModel(
            QStringLiteral(TALLYFLOW_SOURCE_DIR "/tests/modelfile/worked_example.tfnet")));
        action(*f.window, "selectAllAction")->trigger();
        action(*f.window, "copyAction")->trigger();
        copied = f.window->modelState().file;
    }
    // The clipboard owns this data, so the pointer is good only until the clipboard changes. The
    // copy is there in the program's own format and as plain text.
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    QVERIFY(mime->hasFormat("application/x-tallyflow-records"));
    QVERIFY(mime->text().contains("COMBI Load;"));

    WindowFixture g;
    tfApp &w = *g.window;
    w.show();
    action(w, "pasteAction")->trigger();
    // Into an empty model: the same records, the nodes two grid steps further on.
    const tModelState pasted = w.modelState();
    QVERIFY(pasted.file.contains("DURATION Load Uniform(3,5);"));
    // The node moves from (300, 200) to (320, 220), so two grid steps are 20 and one is 10.
    QVERIFY(pasted.file.contains("POSNODE Load 320 220;"));
    QVERIFY(copied.contains("POSNODE Load 300 200;"));
    // The text is cut at the end of the code, which leaves out the positions behind it. All that
    // stands before the cut must then be equal, not just the lines looked for above.
    const auto withoutPositions = [](QString text) { return text.left(text.indexOf("/<CODE>")); };
    QCOMPARE(withoutPositions(pasted.file), withoutPositions(copied));
    QCOMPARE(w.undoStack()->undoText(), QStringLiteral("Paste 6 elements"));
    QCOMPARE(w.scene()->selectedElements().size(), 6);

    // Again into the same model: names that are taken become default names, and the links
    // join the new nodes.
    action(w, "pasteAction")->trigger();
    // The six elements of the first paste and six more make twelve.
    QCOMPARE(w.GetElements().size(), std::size_t(12));
    auto *link = item<cTQLink>(w, "Link10");
    QVERIFY(link);
    QVERIFY(link->GetPredecessor() && link->GetSuccessor());
    // A pasted link must start at the new copy of its queue and not at the SoilPile already there,
    // though the copied records name that one.
    QVERIFY(link->GetPredecessor() != static_cast<cNode *>(item<cTQQueue>(w, "SoilPile")));
    QVERIFY(w.modelState().file.contains("POSNODE Combi"));
    // One undo must take away the whole second paste, nodes and links together, and leave the
    // first as it was.
    action(w, "undoAction")->trigger();
    QVERIFY(w.modelState() == pasted);
}

QTEST_MAIN(tst_Undo)
#include "tst_undo.moc"

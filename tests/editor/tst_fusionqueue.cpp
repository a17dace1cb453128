/*
 * Checks that a fusion queue acts as a second drawing place for a real queue. Links are drawn at
 * the fusion queue, while the network connects them to the queue it stands for. The tests build a
 * small model, then rename, delete or re-choose queues and compare three views that must stay in
 * step: the link's predecessor, the queue's set of aliases and the fusion queue's own choice and
 * label.
 */
#include "fixture_editor.h"

#include "editor/cTQCombi.h"
#include "editor/cTQFusionQueue.h"
#include "editor/cTQQueue.h"
#include "editor/tLinkCP.h"
#include "editor/tNodeCP.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

namespace {
// Adds the point's offset to its node's scene position without any transform, so the result holds
// only for nodes that are neither rotated nor scaled.
QPointF scenePointOf(const tNodeCP &point)
{
    return point.node()->scenePos() + point.position();
}
} // namespace

// Qt Test runs the private slots in the order declared. Each builds its own cEditorModel, so no
// queue or link carries over from one test to the next.
class tst_FusionQueue : public QObject
{
    Q_OBJECT

private slots:
    void linkAtAFusionQueueDrawsThereAndConnectsTheQueue();
    void followsItsQueueThroughARename();
    void fallsBackWhenItsQueueIsDeleted();
    void lastQueueDeletedRemovesEveryFusionQueue();
    void choosingAnotherQueueMovesItsLinks();
    void newQueueJoinsTheListsAndChoicesStay();
    void deletedFusionQueueFreesItsLinkEnds();
};

void tst_FusionQueue::linkAtAFusionQueueDrawsThereAndConnectsTheQueue()
{
    cEditorModel model;
    auto &queue = model.add<cTQQueue>({100, 100}, model.defaultType());
    auto &fusion = model.add<cTQFusionQueue>({300, 300}, "", queue.GetName());
    auto &combi = model.add<cTQCombi>({500, 300});
    cTQLink &link = model.link(fusion, 0, combi, 14);
    // The two ends of the relation differ on purpose: the predecessor is the real queue, while
    // startNode() is the fusion queue the link is drawn at.
    QCOMPARE(link.GetPredecessor(), static_cast<cNode *>(&queue));
    QCOMPARE(link.GetKind(), cLink::KindDraw);
    QVERIFY(link.startAtFusionQueue());
    QCOMPARE(link.startFusionQueue(), &fusion);
    QCOMPARE(link.startNode(), &fusion);

    fusion.setPos(300, 400);
    QCOMPARE(link.startMarker()->scenePos(), scenePointOf(*fusion.connectionPointByIndex(0)));
    const QPointF start = link.startMarker()->scenePos();
    // Moving the real queue must leave the start marker alone, because the marker hangs on the
    // fusion queue's connection point.
    queue.setPos(150, 150);
    QCOMPARE(link.startMarker()->scenePos(), start);
}

void tst_FusionQueue::followsItsQueueThroughARename()
{
    cEditorModel model;
    auto &queue = model.add<cTQQueue>({100, 100}, model.defaultType());
    auto &fusion = model.add<cTQFusionQueue>({300, 300}, "", queue.GetName());
    queue.writeTabs();
    // Typing into the edit changes nothing in the network yet; readTabs() carries the text over
    // into the queue's name.
    queue.dialog()->findChild<QLineEdit *>("nameEdit")->setText("TrkWait");
    queue.readTabs();
    QCOMPARE(queue.GetName(), std::string("TrkWait"));
    QCOMPARE(fusion.fusedQueueName(), std::string("TrkWait"));
    QCOMPARE(fusion.queueCombo()->currentText(), QString("TrkWait"));
    QCOMPARE(fusion.labelText(), QString("TrkWait"));
    // The alias is stored under the fusion queue's name, so renaming the real queue must neither
    // drop it nor enter it twice.
    QCOMPARE(queue.aliases().count(fusion.GetName()), 1u);
}

// A fusion queue whose queue is deleted falls back to the first queue; one standing for a
// queue that is still there keeps it, even though the list got shorter.
void tst_FusionQueue::fallsBackWhenItsQueueIsDeleted()
{
    cEditorModel model;
    auto &a = model.add<cTQQueue>({100, 100}, model.defaultType());
    auto &b = model.add<cTQQueue>({100, 200}, model.defaultType());
    auto &c = model.add<cTQQueue>({100, 300}, model.defaultType());
    // Renamed before the fusion queues are added, since those look up their queue by name. The
    // list is then A, B, C, which puts C at index 2.
    a.Rename("A");
    b.Rename("B");
    c.Rename("C");
    auto &forA = model.add<cTQFusionQueue>({300, 100}, "", "A");
    auto &forC = model.add<cTQFusionQueue>({300, 300}, "", "C");
    QCOMPARE(forC.choiceIndex(), 2);

    // The list shrinks to B, C. C slides from index 2 to 1, so forC must be found again by name;
    // its old index would lie past the end.
    model.remove(a);
    QCOMPARE(forA.fusedQueueName(), std::string("B"));
    QCOMPARE(forC.fusedQueueName(), std::string("C"));
    QCOMPARE(comboEntries(*forA.queueCombo()), QStringList({"B", "C"}));
    QCOMPARE(b.aliases().count(forA.GetName()), 1u);
    QCOMPARE(c.aliases().count(forC.GetName()), 1u);
}

void tst_FusionQueue::lastQueueDeletedRemovesEveryFusionQueue()
{
    cEditorModel model;
    auto &queue = model.add<cTQQueue>({100, 100}, model.defaultType());
    auto &combi = model.add<cTQCombi>({500, 300});
    auto &fusion = model.add<cTQFusionQueue>({300, 300}, "", queue.GetName());
    model.add<cTQFusionQueue>({300, 400}, "", queue.GetName());
    cTQLink &link = model.link(fusion, 4, combi, 14);

    // Five elements stand here: queue, combi, two fusion queues and the link. With no queue left
    // to fall back to, both fusion queues go too, so only link and combi are used afterwards.
    model.remove(queue);
    QCOMPARE(model.network.GetElements().size(), 2u); // the combi and the link
    QCOMPARE(link.startMarker()->attachedPoint(), nullptr);
    QCOMPARE(link.startMarker()->colour(), QColor(Qt::red));
    QVERIFY(!link.startAtFusionQueue());
    QCOMPARE(link.GetPredecessor(), nullptr);
    QCOMPARE(model.scene.items().count(&combi), 1);
}

void tst_FusionQueue::choosingAnotherQueueMovesItsLinks()
{
    cEditorModel model;
    auto &a = model.add<cTQQueue>({100, 100}, model.defaultType());
    auto &b = model.add<cTQQueue>({100, 200}, model.defaultType());
    auto &fusion = model.add<cTQFusionQueue>({300, 300}, "", a.GetName());
    // Unless a combo box is editable, setCurrentText() can only pick an entry already in the list,
    // so the lists are brought up to date first.
    cTQFusionQueue::refreshAll();
    auto &combi = model.add<cTQCombi>({500, 300});
    cTQLink &link = model.link(fusion, 0, combi, 14);

    fusion.queueCombo()->setCurrentText(QString::fromStdString(b.GetName()));
    // Applies the choice. The link leaves a's outgoing links and joins b's, and the alias moves
    // with it, yet the link stays drawn at the fusion queue.
    fusion.readTabs();
    QCOMPARE(link.GetPredecessor(), static_cast<cNode *>(&b));
    QVERIFY(a.GetOutLinks().empty());
    QCOMPARE(b.GetOutLinks().size(), 1u);
    QVERIFY(a.aliases().empty());
    QCOMPARE(b.aliases().count(fusion.GetName()), 1u);
    QCOMPARE(link.startNode(), &fusion);
}

void tst_FusionQueue::newQueueJoinsTheListsAndChoicesStay()
{
    cEditorModel model;
    auto &b = model.add<cTQQueue>({100, 100}, model.defaultType());
    b.Rename("Bq");
    auto &fusion = model.add<cTQFusionQueue>({300, 300}, "", "Bq");
    // Created later but listed ahead of Bq, so the chosen index goes from 0 to 1 while the chosen
    // queue stays the same.
    auto &a = model.add<cTQQueue>({100, 200}, model.defaultType());
    a.Rename("Aq");
    cTQFusionQueue::refreshAll();
    QCOMPARE(comboEntries(*fusion.queueCombo()), QStringList({"Aq", "Bq"}));
    QCOMPARE(fusion.fusedQueueName(), std::string("Bq"));
    QCOMPARE(fusion.choiceIndex(), 1);
}

void tst_FusionQueue::deletedFusionQueueFreesItsLinkEnds()
{
    cEditorModel model;
    auto &queue = model.add<cTQQueue>({100, 100}, model.defaultType());
    auto &combi = model.add<cTQCombi>({500, 300});
    auto &fusion = model.add<cTQFusionQueue>({300, 300}, "", queue.GetName());
    cTQLink &link = model.link(fusion, 0, combi, 14);
    // The link isn't handed over to the real queue, although that queue still exists. Its start
    // becomes free, and its end keeps its place on the combi.
    model.remove(fusion);
    QCOMPARE(link.startMarker()->attachedPoint(), nullptr);
    QCOMPARE(link.GetPredecessor(), nullptr);
    QVERIFY(queue.GetOutLinks().empty());
    QVERIFY(queue.aliases().empty());
    QCOMPARE(link.endMarker()->attachedPoint(), combi.connectionPointByIndex(14));
}

QTEST_MAIN(tst_FusionQueue)
#include "tst_fusionqueue.moc"

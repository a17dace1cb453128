// Building a model in the window as a user does: palette drops, clicks and the Delete key.
#include "appTestSupport.h"

#include "app/tfApp.h"
#include "editor/cTQElemIcon.h"
#include "editor/cTQFusionQueue.h"
#include "editor/cTQLink.h"
#include "editor/cTQNode.h"
#include "editor/cTQQueue.h"
#include "editor/cTQScene.h"
#include "editor/cTQView.h"
#include "editor/tLinkCP.h"
#include "engine/cHomogHolder.h"
#include "engine/cNodeActCombi.h"
#include "engine/cResType.h"

#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

namespace {

// Looks the element up by its model name and casts it to the wanted item class. The result is null
// both for an unknown name and for an element of another class, so callers that dereference it at
// once rely on the exact name. One running number serves all kinds of element: a Combi dropped
// first is Combi1 and a Queue after it is Queue2.
template <typename Item> Item *itemNamed(tfApp &window, const char *name)
{
    return dynamic_cast<Item *>(window.FindElement(name));
}

// Turns a scene position into the whole viewport pixel that mouse events need. mapFromScene
// rounds, so mapping the result back can miss the scene position by a fraction of a pixel.
QPoint viewPointOf(tfApp &window, QPointF scenePos)
{
    return window.view()->mapFromScene(scenePos);
}

} // namespace

// Each test builds its own WindowFixture, so element numbers start again at 1 and no selection
// carries over from one test to the next.
class tst_Editing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initAppTests(); }
    void dropCreatesTheToolsElement_data();
    void dropCreatesTheToolsElement();
    void fusionQueueNeedsAQueueAndPicksTheFirst();
    void nodeDropSnapsLinkDropKeepsClearOfTheBorder();
    void leftClickShowsThePanelRightClickDoesNothing();
    void deleteRemovesFirstSelectedAndFreesItsLinkEnds();
    void deleteWithNothingSelectedDoesNothing();
    void draggingALinkEndOntoAQueueConnectsIt();
    void pressOnALinkSelectsItAndDoubleClickReportsIt();
    void rubberBandAndModifierClicksSelect();
};

void tst_Editing::dropCreatesTheToolsElement_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("keyword");
    // Read only for elements that cast to cHomogHolder: true expects the resource type called
    // Default, false expects no type at all.
    QTest::addColumn<bool>("typedDefault");
    QTest::newRow("Combi") << "Combi"
                           << "Combi1"
                           << "COMBI" << false;
    QTest::newRow("NormalAct") << "NormalAct"
                               << "Normal1"
                               << "NORMAL" << false;
    QTest::newRow("Consolidator") << "Consolidator"
                                  << "Consolidator1"
                                  << "CONSOLIDATOR" << false;
    QTest::newRow("Queue") << "Queue"
                           << "Queue1"
                           << "QUEUE" << true;
    QTest::newRow("Fork") << "Fork"
                          << "Fork1"
                          << "FORK" << true;
    QTest::newRow("Dynafork") << "Dynafork"
                              << "Dynafork1"
                              << "DYNAFORK" << true;
    QTest::newRow("Assembler") << "Assembler"
                               << "Assembler1"
                               << "ASSEMBLER" << false;
    QTest::newRow("Disassembler") << "Disassembler"
                                  << "Disassembler1"
                                  << "DISASSEMBLER" << false;
    // FLOWLINK also marks this row: the test skips the keyword comparison when it sees it.
    QTest::newRow("Link") << "Link"
                          << "Link1"
                          << "FLOWLINK" << true;
}

void tst_Editing::dropCreatesTheToolsElement()
{
    QFETCH(QString, tool);
    QFETCH(QString, name);
    QFETCH(QString, keyword);
    QFETCH(bool, typedDefault);
    WindowFixture f;
    tfApp &w = *f.window;
    w.show();
    // The answerer must exist before the drop, because the question comes up inside dropTool.
    // Cancelling it still leaves the element in the model, as the count of one requires.
    ModalAnswerer cancelResourceDialog(QMessageBox::Cancel); // assembler and disassembler ask
    dropTool(w, tool, QPoint(200, 150));

    QCOMPARE(w.GetElements().size(), std::size_t(1));
    cNetworkElement *element = w.FindElement(name.toStdString());
    QVERIFY2(element, qPrintable(name));
    auto *item = cTQNetworkElement::fromElement(element);
    QVERIFY(item && item->scene() == w.scene());
    QVERIFY(item->isSelected());
    QVERIFY(w.isModelModified());
    if (keyword != QLatin1String("FLOWLINK")) // a free link has no kind keyword yet
        QCOMPARE(QString::fromStdString(element->GetKeyword()), keyword);
    QCOMPARE(w.FindCombi(name.toStdString()) != nullptr, tool == QLatin1String("Combi"));
    if (auto *holder = dynamic_cast<cHomogHolder *>(element))
        QCOMPARE(holder->GetResType(), typedDefault ? w.FindResType("Default") : nullptr);
}

void tst_Editing::fusionQueueNeedsAQueueAndPicksTheFirst()
{
    WindowFixture f;
    tfApp &w = *f.window;
    w.show();
    {
        ModalAnswerer ok;
        dropTool(w, QStringLiteral("FusionQueue"), QPoint(100, 100));
        QCOMPARE(ok.title(), QStringLiteral("Error"));
        QCOMPARE(ok.text(),
                 QStringLiteral("Cannot create FusionQueue without atleast one Queue in model."));
        // The refused drop uses up no number either: the Combi dropped next must still take 1,
        // since the Queue after it is looked up as Queue2.
        QVERIFY(w.GetElements().empty());
    }
    dropTool(w, QStringLiteral("Combi"), QPoint(100, 100));
    dropTool(w, QStringLiteral("Queue"), QPoint(200, 100));
    // Zq differs from a default name, so the check on fusedQueueName shows that the current name
    // is used. It also sorts after a name such as Queue4, so keeping it later cannot come from
    // taking the alphabetically first queue.
    QVERIFY(itemNamed<cTQQueue>(w, "Queue2")->Rename("Zq"));
    dropTool(w, QStringLiteral("FusionQueue"), QPoint(300, 100));
    auto *fusion = itemNamed<cTQFusionQueue>(w, "FQueue3");
    QVERIFY(fusion);
    QCOMPARE(fusion->fusedQueueName(), std::string("Zq"));
    // A second queue refreshes the fusion queue's list; it keeps its queue.
    dropTool(w, QStringLiteral("Queue"), QPoint(400, 100));
    QCOMPARE(fusion->queueCombo()->count(), 2);
    QCOMPARE(fusion->fusedQueueName(), std::string("Zq"));
}

void tst_Editing::nodeDropSnapsLinkDropKeepsClearOfTheBorder()
{
    WindowFixture f;
    tfApp &w = *f.window;
    w.show();
    const QPoint corner = viewPointOf(w, QPointF(3, 996));
    dropTool(w, QStringLiteral("Queue"), corner);
    const QPointF queuePos = itemNamed<cTQQueue>(w, "Queue1")->pos();
    // Rounding 3 to a step of 10 would give 0, so 30 shows the node being held clear of the left
    // border. The expected y is computed from the pixel really used: 996, for example, gives 99.6,
    // rounds to 100 and becomes 1000.
    QCOMPARE(queuePos.x(), 30.0);
    QCOMPARE(queuePos.y(), double(qRound(w.view()->mapToScene(corner).y() / 10) * 10));

    dropTool(w, QStringLiteral("Link"), QPoint(5, 7));
    auto *link = itemNamed<cTQLink>(w, "Link2");
    // The link is not snapped. Dropped at view point (5, 7), it lands where view point (100, 100)
    // maps to, so its distance from the border is counted in viewport pixels.
    QCOMPARE(link->pos(), w.view()->mapToScene(QPoint(100, 100)));
}

void tst_Editing::leftClickShowsThePanelRightClickDoesNothing()
{
    WindowFixture f;
    tfApp &w = *f.window;
    w.show();
    dropTool(w, QStringLiteral("Combi"), QPoint(150, 150));
    dropTool(w, QStringLiteral("Queue"), QPoint(300, 150));
    auto *combi = itemNamed<cTQNode>(w, "Combi1");
    auto *queue = itemNamed<cTQNode>(w, "Queue2");
    w.setCurrentModelPath(QString()); // the title only; the flag is the window's
    QVERIFY(queue->dialog()->isVisible());

    // Despite its name, the signal comes with a single left click too, which is what the count of
    // 1 below relies on.
    QSignalSpy clicked(w.scene(), &cTQScene::itemDoubleClicked);
    QTest::mouseClick(w.view()->viewport(), Qt::RightButton, {}, viewPointOf(w, combi->pos()));
    QCOMPARE(clicked.count(), 0);
    QVERIFY(!combi->isSelected());

    QTest::mouseClick(w.view()->viewport(), Qt::LeftButton, {}, viewPointOf(w, combi->pos()));
    QCOMPARE(clicked.count(), 1);
    QVERIFY(combi->isSelected());
    QVERIFY(combi->dialog()->isVisible());
    // Showing the Combi's panel must hide the one that the queue's drop had opened.
    QVERIFY(!queue->dialog()->isVisible());
    QVERIFY(w.isModelModified());
}

void tst_Editing::deleteRemovesFirstSelectedAndFreesItsLinkEnds()
{
    WindowFixture f;
    tfApp &w = *f.window;
    w.show();
    dropTool(w, QStringLiteral("Queue"), QPoint(150, 150));
    dropTool(w, QStringLiteral("Combi"), QPoint(350, 150));
    dropTool(w, QStringLiteral("Link"), QPoint(250, 250));
    auto *queue = itemNamed<cTQQueue>(w, "Queue1");
    auto *link = itemNamed<cTQLink>(w, "Link3");
    // The link is joined in two steps, to the node and then to one of its numbered points, and &&
    // stops at the first that fails. Deleting the queue must undo both.
    QVERIFY(link->connectStart(queue) && link->placeStartAt(0));
    QVERIFY(link->connectEnd(itemNamed<cTQNode>(w, "Combi2")) && link->placeEndAt(3));
    QVERIFY(link->startMarker()->attachedPoint());

    // The string form of the signal is resolved at run time, so its text, parameter type included,
    // must match the declaration; otherwise the spy records nothing.
    QSignalSpy deleted(w.window(), SIGNAL(sigDeleteElement(cNetworkElement *)));
    // A dropped element is left selected, so without this Delete could take Link3, the last one
    // dropped.
    w.scene()->clearSelection();
    queue->setSelected(true);
    QTest::keyClick(w.view(), Qt::Key_Delete);
    QCOMPARE(deleted.count(), 1);
    QVERIFY(!w.FindElement("Queue1"));
    QVERIFY(w.FindElement("Combi2") && w.FindElement("Link3"));
    QCOMPARE(link->GetPredecessor(), nullptr);
    QCOMPARE(link->startMarker()->attachedPoint(), nullptr);
    QVERIFY(link->endMarker()->attachedPoint());
}

void tst_Editing::deleteWithNothingSelectedDoesNothing()
{
    WindowFixture f;
    tfApp &w = *f.window;
    w.show();
    dropTool(w, QStringLiteral("Queue"), QPoint(150, 150));
    // The drop selected the queue; without clearing, the key would delete it and the check would
    // fail.
    w.scene()->clearSelection();
    QTest::keyClick(w.view(), Qt::Key_Delete);
    QVERIFY(w.FindElement("Queue1"));
}

void tst_Editing::draggingALinkEndOntoAQueueConnectsIt()
{
    WindowFixture f;
    tfApp &w = *f.window;
    w.show();
    dropTool(w, QStringLiteral("Queue"), QPoint(150, 250));
    dropTool(w, QStringLiteral("Link"), QPoint(400, 150));
    auto *queue = itemNamed<cTQQueue>(w, "Queue1");
    auto *link = itemNamed<cTQLink>(w, "Link2");
    QSignalSpy released(w.scene(), &cTQScene::updateSignal);

    QWidget *viewport = w.view()->viewport();
    const QPoint from = viewPointOf(w, link->startMarker()->scenePos());
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    // The stop halfway makes the gesture a drag of several moves before the pointer reaches the
    // queue.
    QTest::mouseMove(viewport, (from + viewPointOf(w, queue->pos())) / 2);
    QTest::mouseMove(viewport, viewPointOf(w, queue->pos()));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, viewPointOf(w, queue->pos()));

    QCOMPARE(released.count(), 1);
    QCOMPARE(link->GetPredecessor(), static_cast<cNode *>(queue));
    QVERIFY(link->startMarker()->attachedPoint());
    QVERIFY(link->dialog()->isVisible()); // the link's panel is shown after the drop
}

void tst_Editing::pressOnALinkSelectsItAndDoubleClickReportsIt()
{
    WindowFixture f;
    tfApp &w = *f.window;
    w.show();
    dropTool(w, QStringLiteral("Link"), QPoint(300, 200));
    auto *link = itemNamed<cTQLink>(w, "Link1");
    w.scene()->clearSelection();
    // A point on the route, away from both end markers.
    const QPointF onRoute = link->mapToScene(link->route().pointAtPercent(0.5));
    QSignalSpy clicked(w.scene(), &cTQScene::itemDoubleClicked);
    QTest::mouseClick(w.view()->viewport(), Qt::LeftButton, {}, viewPointOf(w, onRoute));
    QCOMPARE(clicked.count(), 1);
    QVERIFY(link->isSelected());
    // The click went to a whole pixel, so the recorded press may differ from the exact route point
    // by less than one scene unit.
    QVERIFY(QLineF(link->lastPress(), onRoute).length() < 1.0);
    QTest::mouseDClick(w.view()->viewport(), Qt::LeftButton, {}, viewPointOf(w, onRoute));
    // A double click also sends ordinary press events, and these may report the item too, so only
    // a lower bound is fixed. The last signal must still carry the link.
    QVERIFY(clicked.count() >= 2);
    QCOMPARE(clicked.last().first().value<cTQNetworkElement *>(), link);
}

void tst_Editing::rubberBandAndModifierClicksSelect()
{
    WindowFixture f;
    tfApp &w = *f.window;
    w.show();
    dropTool(w, QStringLiteral("Queue"), QPoint(150, 150));
    dropTool(w, QStringLiteral("Queue"), QPoint(250, 150));
    dropTool(w, QStringLiteral("Queue"), QPoint(450, 350));
    auto *first = itemNamed<cTQNode>(w, "Queue1");
    auto *second = itemNamed<cTQNode>(w, "Queue2");
    auto *third = itemNamed<cTQNode>(w, "Queue3");
    // Taken after the drops, so that the comparison at the end covers the selection gestures
    // alone.
    const int commands = w.undoStack()->count();
    QWidget *viewport = w.view()->viewport();
    // The band has to start on empty ground, 60 units up and left of the first queue, because a
    // press on an item would act on that item. At one pixel per scene unit it runs from about (90,
    // 90) to (310, 210), which takes in the queues at 150 and 250 and leaves out the one at (450,
    // 350).
    const QPoint corner = viewPointOf(w, first->pos() - QPointF(60, 60));
    const QPoint across = viewPointOf(w, second->pos() + QPointF(60, 60));
    QTest::mousePress(viewport, Qt::LeftButton, {}, corner);
    QTest::mouseMove(viewport, (corner + across) / 2);
    QTest::mouseMove(viewport, across);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, across);
    QVERIFY(first->isSelected() && second->isSelected());
    QVERIFY(!third->isSelected());

    // Shift adds to the selection, Ctrl takes a selected item out, and a plain click drops the
    // others.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, viewPointOf(w, third->pos()));
    QVERIFY(first->isSelected() && second->isSelected() && third->isSelected());
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, viewPointOf(w, first->pos()));
    QVERIFY(!first->isSelected() && second->isSelected() && third->isSelected());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, viewPointOf(w, first->pos()));
    QVERIFY(first->isSelected() && !second->isSelected());
    QCOMPARE(w.undoStack()->count(), commands); // selecting is no edit
}

QTEST_MAIN(tst_Editing)
#include "tst_editing.moc"

/*
 * Checks what happens when the start or end marker of a link is dragged or dropped over connection
 * points, node bodies and empty canvas. A test moves the marker and hands the items found at that
 * spot to the static drag or release handler of tLinkCP, without any mouse events. It then
 * compares two things that can differ: where the marker sits and how it looks, and which nodes the
 * link has in the model, from which its kind follows. The models are not shared, since init()
 * builds a new one before each test.
 */
#include "fixture_editor.h"

#include "editor/cTQCombi.h"
#include "editor/cTQEditorHub.h"
#include "editor/cTQFork.h"
#include "editor/cTQNormal.h"
#include "editor/cTQQueue.h"
#include "editor/tLinkCP.h"
#include "editor/tNodeCP.h"
#include "engine/cResType.h"

#include <QtTest>

namespace {
QPointF scenePointOf(const tNodeCP &point)
{
    return point.node()->scenePos() + point.position();
}
} // namespace

// A queue, a combi and a normal in a row, and a link whose end is already on the combi.
class tst_Link : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test knows init() and cleanup() by name and runs them around each test, and around each
    // data row, instead of as tests.
    void init();
    void cleanup();
    void startMarkerColourFollowsTheTarget_data();
    void startMarkerColourFollowsTheTarget();
    void endMarkerOverAnyNodeOfAFreeLinkIsValid();
    void releaseOnAPointAttaches();
    void releaseOnANodeBodyUsesTheActivePoint();
    void releaseOnEmptyCanvasDetaches();
    void refusedConnectionLeavesTheEndFreeAndRed();
    void typeMismatchAttachesTheMarkerOnly();
    void facingAlignedEndsGiveAStraightArrow();

private:
    // Moves the marker to the scene position and runs the scene's drag or release handling
    // on what lies there.
    bool dragTo(tLinkCP &marker, QPointF scenePos);
    bool releaseAt(tLinkCP &marker, QPointF scenePos);

    // The raw pointers below refer to elements of this model and hold only until cleanup() resets
    // it; init() sets them again.
    std::unique_ptr<cEditorModel> m_model;
    cTQQueue *m_queue = nullptr;
    cTQCombi *m_combi = nullptr;
    cTQNormal *m_normal = nullptr;
    cTQLink *m_link = nullptr;
};

void tst_Link::init()
{
    m_model = std::make_unique<cEditorModel>();
    m_queue = &m_model->add<cTQQueue>({200, 200}, m_model->defaultType());
    m_combi = &m_model->add<cTQCombi>({400, 200});
    m_normal = &m_model->add<cTQNormal>({600, 200});
    m_link = &m_model->add<cTQLink>({300, 400});
    // The node comes first, then the index of one of its points. The start is left free, so a test
    // can drag it or connect it itself.
    m_link->connectEnd(m_combi);
    m_link->placeEndAt(14);
}

void tst_Link::cleanup()
{
    m_model.reset();
}

// The marker is not passed to the handler, which has to find it in the list of items at the
// position. It must therefore be moved there before the items are looked up.
bool tst_Link::dragTo(tLinkCP &marker, QPointF scenePos)
{
    // An item's position is relative to its parent, so the scene position has to be mapped first.
    marker.setPos(marker.parentItem()->mapFromScene(scenePos));
    return tLinkCP::dragMarker(m_model->scene.items(scenePos));
}

bool tst_Link::releaseAt(tLinkCP &marker, QPointF scenePos)
{
    marker.setPos(marker.parentItem()->mapFromScene(scenePos));
    return tLinkCP::releaseMarker(m_model->scene.items(scenePos));
}

// With a combi at the end, only a queue is accepted at the start. In the last row there is no
// node, so onPoint has no effect.
void tst_Link::startMarkerColourFollowsTheTarget_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("onPoint");
    QTest::addColumn<bool>("green");
    QTest::newRow("queue point before a combi") << "queue" << true << true;
    QTest::newRow("queue body before a combi") << "queue" << false << true;
    QTest::newRow("normal point before a combi") << "normal" << true << false;
    QTest::newRow("normal body before a combi") << "normal" << false << false;
    QTest::newRow("empty canvas") << "" << false << false;
}

void tst_Link::startMarkerColourFollowsTheTarget()
{
    QFETCH(QString, target);
    QFETCH(bool, onPoint);
    QFETCH(bool, green);
    tLinkCP &marker = *m_link->startMarker();
    // The casts give the branches of the conditional a common type; the two node classes have none
    // by themselves.
    cTQNode *node = target == "queue"    ? static_cast<cTQNode *>(m_queue)
                    : target == "normal" ? static_cast<cTQNode *>(m_normal)
                                         : nullptr;
    // A point on the right edge, or a spot inside the body away from every point.
    const int index = target == "queue" ? 0 : 17;
    const QPointF pos = !node     ? QPointF(1500, 1500)
                        : onPoint ? scenePointOf(*node->connectionPointByIndex(index))
                                  : node->scenePos() + QPointF(-3, 3);
    // Starts from the opposite colour, so a drag that leaves the colour alone fails the test.
    marker.setColour(green ? Qt::red : Qt::green);
    // True means that a marker was found and handled, not that the target is valid: the red rows
    // return true as well.
    QVERIFY(dragTo(marker, pos));
    QCOMPARE(marker.colour(), green ? QColor(Qt::green) : QColor(Qt::red));
    if (green && onPoint) {
        QCOMPARE(marker.scenePos(), pos);
        // The node remembers the point the marker was over, and a later release on its body goes
        // to that point.
        QCOMPARE(node->activeConnectionPoint(), node->connectionPointByIndex(index));
    }
    if (green && !onPoint)
        QCOMPARE(marker.scenePos(), pos); // validated through the node, not moved
}

void tst_Link::endMarkerOverAnyNodeOfAFreeLinkIsValid()
{
    // With neither end connected there is nothing to contradict, so even a normal is a valid
    // target.
    cTQLink &free = m_model->add<cTQLink>({1000, 1000});
    QVERIFY(dragTo(*free.endMarker(), scenePointOf(*m_normal->connectionPointByIndex(17))));
    QCOMPARE(free.endMarker()->colour(), QColor(Qt::green));
    // A start on a queue allows only a combi at the end.
    free.connectStart(m_queue);
    QVERIFY(dragTo(*free.endMarker(), scenePointOf(*m_normal->connectionPointByIndex(17))));
    QCOMPARE(free.endMarker()->colour(), QColor(Qt::red));
    // A list without a marker gives false, as there is nothing to drag.
    QVERIFY(!tLinkCP::dragMarker({m_queue}));
}

void tst_Link::releaseOnAPointAttaches()
{
    // The spy has to exist before the release, since it records just the signals sent after it was
    // made.
    QSignalSpy panel(&cTQEditorHub::instance(), &cTQEditorHub::elementPanelRequested);
    tLinkCP &marker = *m_link->startMarker();
    const tNodeCP *point = m_queue->connectionPointByIndex(0);
    QVERIFY(releaseAt(marker, scenePointOf(*point)));
    QCOMPARE(marker.attachedPoint(), point);
    // The side comes from the point: index 0 lies on the right of the queue, index 12 on its top.
    QCOMPARE(marker.side(), ConnectionSide::Right);
    QCOMPARE(m_link->GetPredecessor(), static_cast<cNode *>(m_queue));
    QCOMPARE(m_link->GetKind(), cLink::KindDraw);
    QCOMPARE(panel.count(), 1);
    QCOMPARE(panel.at(0).at(0).value<cTQNetworkElement *>(), m_link);
    // Attached ends are drawn only while selected.
    QCOMPARE(marker.boundingRect(), QRectF(-4, -4, 8, 12));
}

void tst_Link::releaseOnANodeBodyUsesTheActivePoint()
{
    tLinkCP &marker = *m_link->startMarker();
    const QPointF body = m_queue->scenePos() + QPointF(-3, 3);
    // No drag came before, so the queue has its initial active point, index 0.
    QVERIFY(releaseAt(marker, body));
    QCOMPARE(marker.attachedPoint(), m_queue->connectionPointByIndex(0));

    // Dragging over point 12 makes it the active one. The release on the body then moves the
    // marker from the drop position onto that point.
    QVERIFY(dragTo(marker, scenePointOf(*m_queue->connectionPointByIndex(12))));
    QVERIFY(releaseAt(marker, body));
    QCOMPARE(marker.attachedPoint(), m_queue->connectionPointByIndex(12));
    QCOMPARE(marker.scenePos(), scenePointOf(*m_queue->connectionPointByIndex(12)));
    QCOMPARE(marker.side(), ConnectionSide::Top);
}

void tst_Link::releaseOnEmptyCanvasDetaches()
{
    tLinkCP &marker = *m_link->endMarker();
    // init() had put this end on the combi, so the release has to undo both the marker's
    // attachment and the link's successor.
    QVERIFY(releaseAt(marker, QPointF(1500, 1500)));
    QCOMPARE(marker.attachedPoint(), nullptr);
    QCOMPARE(marker.colour(), QColor(Qt::red));
    QCOMPARE(marker.scenePos(), QPointF(1500, 1500));
    QCOMPARE(m_link->GetSuccessor(), nullptr);
    QCOMPARE(m_link->GetKind(), cLink::KindEndMissing);
    // A free marker needs 25 by 25 units, an attached one 8 by 12.
    QCOMPARE(marker.boundingRect(), QRectF(-12, -12, 25, 25));
}

// Dropping the end of a link from a queue onto a normal is refused by the model: the marker
// stays red where it was dropped and the model end it left is detached too.
void tst_Link::refusedConnectionLeavesTheEndFreeAndRed()
{
    // The queue at the start is what makes the normal an invalid end.
    m_link->connectStart(m_queue);
    m_link->placeStartAt(0);
    tLinkCP &marker = *m_link->endMarker();
    const QPointF drop = scenePointOf(*m_normal->connectionPointByIndex(14));
    QVERIFY(releaseAt(marker, drop));
    QCOMPARE(marker.attachedPoint(), nullptr);
    QCOMPARE(marker.colour(), QColor(Qt::red));
    QCOMPARE(marker.scenePos(), drop);
    QCOMPARE(m_link->GetSuccessor(), nullptr);
    // Looks from the node's side too: the combi must not keep a link that no longer names it as
    // successor.
    QVERIFY(m_combi->GetInLinks().empty());
    QCOMPARE(m_link->GetPredecessor(), static_cast<cNode *>(m_queue));
}

// The fork has the default type and the queue the load type. The marker still attaches to point 8
// while the link gets no successor, so an attached marker alone does not prove a connection in the
// model.
void tst_Link::typeMismatchAttachesTheMarkerOnly()
{
    auto &fork = m_model->add<cTQFork>({200, 600}, m_model->defaultType());
    auto &loads = m_model->add<cTQQueue>({400, 600}, m_model->loadType());
    cTQLink &link = m_model->add<cTQLink>({300, 700});
    link.connectStart(&fork);
    link.placeStartAt(0);
    QVERIFY(releaseAt(*link.endMarker(), scenePointOf(*loads.connectionPointByIndex(8))));
    QCOMPARE(link.endMarker()->attachedPoint(), loads.connectionPointByIndex(8));
    QCOMPARE(link.GetSuccessor(), nullptr);
    QCOMPARE(link.GetKind(), cLink::KindTypeMismatch);
}

void tst_Link::facingAlignedEndsGiveAStraightArrow()
{
    cTQLink &link = m_model->link(*m_combi, 17, *m_normal, 16);
    QCOMPARE(link.GetKind(), cLink::KindRelease);
    // Both nodes are at y 200 and the points face each other, so the path is one move and one
    // line. A shift of the normal by a single unit already calls for a route with more elements.
    QCOMPARE(link.route().elementCount(), 2);
    m_normal->setPos(600, 201);
    QVERIFY(link.route().elementCount() > 2);
}

QTEST_MAIN(tst_Link)
#include "tst_link.moc"

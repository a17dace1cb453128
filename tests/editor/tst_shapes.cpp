/*
 * Checks the fixed geometry of the node kinds: where links may attach and on which side, how a
 * dropped position snaps to the grid, and which area reacts to a hit. Table rows pick single
 * connection points by index, so the order of the points is tested along with their positions. The
 * remaining tests probe outlines with points chosen close to an edge or in a corner where two
 * shapes differ.
 */
#include "editor/cTQShapes.h"

#include <QtTest>

// Both enums are columns of the data tables, which store their cells by meta-type.
Q_DECLARE_METATYPE(NodeKind)
Q_DECLARE_METATYPE(ConnectionSide)

namespace {
// Point positions are stored from single-precision sines and cosines.
QPointF polar(double radius, double degrees, double dx = 0)
{
    // The angle must be narrowed before the call so that the float overloads of cos and sin run.
    // At 90 degrees and radius 20 they give x of about -8.7e-7, not zero, and a value computed in
    // double would fail the comparison. With y downward, 90 degrees is south.
    const auto radians = float(degrees * M_PI / 180);
    return {dx + radius * double(std::cos(radians)), radius * double(std::sin(radians))};
}
} // namespace

class tst_Shapes : public QObject
{
    Q_OBJECT

private slots:
    void connectionPoints_data();
    void connectionPoints();
    void snapToGrid_data();
    void snapToGrid();
    void hitShapesFollowTheKind();
    void fusionQueueSharesTheQueueOutline();
};

void tst_Shapes::connectionPoints_data()
{
    QTest::addColumn<NodeKind>("kind");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<ConnectionSide>("side");

    using S = ConnectionSide;
    using K = NodeKind;
    // The cut runs from (-30, -10) to (-20, -20), and point 0 is its middle.
    QTest::newRow("combi cut corner is Left")
        << K::Combi << 20 << 0 << QPointF(-25, -15) << S::Left;
    // This corner lies on both the left and the bottom edge, and the bottom edge decides its side.
    QTest::newRow("combi corner: y rule wins")
        << K::Combi << 20 << 1 << QPointF(-30, 20) << S::Bottom;
    QTest::newRow("combi top pair") << K::Combi << 20 << 2 << QPointF(-20, -20) << S::Top;
    QTest::newRow("combi last bottom") << K::Combi << 20 << 13 << QPointF(30, 20) << S::Bottom;
    QTest::newRow("combi left side") << K::Combi << 20 << 14 << QPointF(-30, -10) << S::Left;
    QTest::newRow("combi right side") << K::Combi << 20 << 19 << QPointF(30, 10) << S::Right;
    QTest::newRow("normal corner top") << K::Normal << 20 << 0 << QPointF(-30, -20) << S::Top;
    QTest::newRow("normal corner bottom") << K::Normal << 20 << 13 << QPointF(30, 20) << S::Bottom;
    QTest::newRow("normal right") << K::Normal << 20 << 17 << QPointF(30, 0) << S::Right;
    QTest::newRow("consolidator top") << K::Consolidator << 20 << 0 << QPointF(-10, -20) << S::Top;
    QTest::newRow("consolidator straight right")
        << K::Consolidator << 20 << 12 << QPointF(30, 10) << S::Right;
    // The arc is centred at x = -10 and advances by 22.5 degrees per point: index 13 is at 112.5
    // and index 16 at 112.5 + 3 * 22.5 = 180.
    QTest::newRow("consolidator arc start")
        << K::Consolidator << 20 << 13 << polar(20, 112.5, -10) << S::Left;
    QTest::newRow("consolidator arc middle")
        << K::Consolidator << 20 << 16 << polar(20, 180, -10) << S::Left;
    QTest::newRow("queue east") << K::Queue << 16 << 0 << polar(20, 0) << S::Right;
    QTest::newRow("queue south") << K::Queue << 16 << 4 << polar(20, 90) << S::Bottom;
    // Queue points are 22.5 degrees apart, so index 6 is the diagonal at 135 degrees. The
    // diagonals tested here count as Bottom or Top, not Left or Right.
    QTest::newRow("queue 6 still bottom")
        << K::Queue << 16 << 6 << polar(20, 6 * 22.5) << S::Bottom;
    QTest::newRow("queue west") << K::Queue << 16 << 8 << polar(20, 180) << S::Left;
    QTest::newRow("queue north") << K::Queue << 16 << 12 << polar(20, 270) << S::Top;
    QTest::newRow("queue 15 wraps to Right")
        << K::Queue << 16 << 15 << polar(20, 15 * 22.5) << S::Right;
    QTest::newRow("fusion queue like queue")
        << K::FusionQueue << 16 << 10 << polar(20, 10 * 22.5) << S::Top;
    // Eight points on a radius of 10 are 45 degrees apart: index 3 is at 135.
    QTest::newRow("fork east") << K::Fork << 8 << 0 << polar(10, 0) << S::Right;
    QTest::newRow("fork south-west") << K::Fork << 8 << 3 << polar(10, 135) << S::Bottom;
    QTest::newRow("dynafork west") << K::Dynafork << 8 << 4 << polar(10, 180) << S::Left;
    QTest::newRow("assembler north") << K::Assembler << 8 << 6 << polar(10, 270) << S::Top;
    QTest::newRow("disassembler north-east")
        << K::Disassembler << 8 << 7 << polar(10, 315) << S::Top;
}

void tst_Shapes::connectionPoints()
{
    QFETCH(NodeKind, kind);
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(QPointF, pos);
    QFETCH(ConnectionSide, side);

    const std::vector<tNodeConnectionPoint> points = nodeConnectionPoints(kind);
    // A wrong count ends the test here, before the index is used on a list that may be too short.
    QCOMPARE(int(points.size()), count);
    QCOMPARE(points[index].pos, pos);
    QCOMPARE(points[index].side, side);
}

void tst_Shapes::snapToGrid_data()
{
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<QPointF>("snapped");

    // The grid step is 10 and a node is 60 by 40, so a centre must stay 30 and 20 away from the
    // borders. At the far corner these limits are 5000 - 30 = 4970 and 5000 - 20 = 4980.
    QTest::newRow("near the origin clamps to half the node") << QPointF(2, 2) << QPointF(30, 20);
    QTest::newRow("drop at (3, 996)") << QPointF(3, 996) << QPointF(30, 1000);
    QTest::newRow("beyond the far corner") << QPointF(6000, 5100) << QPointF(4970, 4980);
    QTest::newRow("negative coordinates") << QPointF(-250, -1) << QPointF(30, 20);
    QTest::newRow("half up in y") << QPointF(500, 995) << QPointF(500, 1000);
    QTest::newRow("half up in x") << QPointF(1005, 500) << QPointF(1010, 500);
    QTest::newRow("below half rounds down") << QPointF(1004.9, 1014.99) << QPointF(1000, 1010);
    QTest::newRow("on the grid stays") << QPointF(1230, 40) << QPointF(1230, 40);
}

void tst_Shapes::snapToGrid()
{
    QFETCH(QPointF, pos);
    QFETCH(QPointF, snapped);
    // Without the leading :: the name would find this member slot instead of the free function.
    QCOMPARE(::snapToGrid(pos), snapped);
}

void tst_Shapes::hitShapesFollowTheKind()
{
    // Activities are hit on their whole bounding rectangle, round nodes only inside the circle.
    QVERIFY(nodeHitShape(NodeKind::Combi).contains(QPointF(-29, -19)));
    // The point lies in the cut-off corner: its coordinates add up to -48, beyond the -40 of the
    // cut.
    QVERIFY(!nodeOutline(NodeKind::Combi).contains(QPointF(-29, -19)));
    QVERIFY(nodeHitShape(NodeKind::Consolidator).contains(QPointF(-29, -19)));
    // Inside the square around the circle, but about 26.9 from the centre, more than the radius of
    // 20.
    QVERIFY(!nodeHitShape(NodeKind::Queue).contains(QPointF(-19, -19)));
    QVERIFY(nodeHitShape(NodeKind::Queue).contains(QPointF(19, 0)));
    QVERIFY(!nodeHitShape(NodeKind::Fork).contains(QPointF(12, 0)));
    QVERIFY(nodeHitShape(NodeKind::Dynafork).contains(QPointF(9, 0)));
    for (NodeKind kind : {NodeKind::Combi, NodeKind::Queue, NodeKind::Assembler, NodeKind::Fork})
        QVERIFY(nodeBoundingRect().contains(nodeOutline(kind).boundingRect()));
}

void tst_Shapes::fusionQueueSharesTheQueueOutline()
{
    QCOMPARE(nodeOutline(NodeKind::FusionQueue), nodeOutline(NodeKind::Queue));
    // With winding fill, overlapping parts of the outline drawn in the same direction stay filled
    // instead of leaving holes.
    QCOMPARE(nodeOutline(NodeKind::Queue).fillRule(), Qt::WindingFill);
    // The diagonal stroke runs from (10, 10) out to (20, 20).
    const QPainterPath queue = nodeOutline(NodeKind::Queue);
    // Checking the first element and the final position also fixes the order in which the path is
    // built, which would not show in the drawn picture.
    QCOMPARE(QPointF(queue.elementAt(0)), QPointF(10, 10));
    QCOMPARE(queue.currentPosition(), QPointF(20, 20));
}

QTEST_MAIN(tst_Shapes)
#include "tst_shapes.moc"

/*
 * Checks the geometry of links between two nodes: the rounded corners, the assembled path, the
 * arrow head and the area where a link can be hit. Tables of exact corners pin down routes that
 * start to the right, while other start sides are checked by corner count and bounding box. A
 * sweep over side pairs then tests properties of the whole path. Small helpers turn corners into
 * comparable text and sides into unit vectors. Coordinates have y growing downward, and a side
 * stands for the direction pointing away from the node.
 */
#include "editor/cTQRoute.h"

#include <QtTest>

// Lets the enum travel through the data tables, whose cells are stored and fetched by meta-type.
Q_DECLARE_METATYPE(ConnectionSide)

namespace {

using S = ConnectionSide;

// The text form makes a failed comparison show the whole corner list. Six significant digits hide
// rounding noise yet keep small values: 20 - 19.995 prints as 0.005. An empty list gives an empty
// string, which is what straight routes expect.
QString describe(const std::vector<tRouteCorner> &corners)
{
    QStringList parts;
    for (const tRouteCorner &c : corners) {
        QStringList numbers;
        for (double v :
             {c.rect.x(), c.rect.y(), c.rect.width(), c.rect.height(), c.startAngle, c.sweep})
            numbers << QString::number(v + 0.0, 'g', 6); // + 0.0 folds -0 into 0
        parts << "(" + numbers.join(", ") + ")";
    }
    return parts.join(' ');
}

QPointF direction(ConnectionSide side)
{
    switch (side) {
    case S::Top: return {0, -1};
    case S::Bottom: return {0, 1};
    case S::Right: return {1, 0};
    // Left leaves the switch for the final return, so the function also returns a value after the
    // last case.
    case S::Left: break;
    }
    return {-1, 0};
}

// A vector of almost no length becomes (0, 0) instead of being divided by zero. That matches none
// of the four directions, so two coinciding path points fail the check.
QPointF unit(QPointF v)
{
    const double length = std::hypot(v.x(), v.y());
    return length > 1e-9 ? v / length : QPointF();
}

bool near(QPointF a, QPointF b)
{
    return std::abs(a.x() - b.x()) < 1e-6 && std::abs(a.y() - b.y()) < 1e-6;
}

} // namespace

// QtTest runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class tst_Route : public QObject
{
    Q_OBJECT

private slots:
    void rightStartCorners_data();
    void rightStartCorners();
    void everyPairLeavesAndEntersAlongItsSides();
    void otherStartsMirrorTheRightStart_data();
    void otherStartsMirrorTheRightStart();
    void arrowHeadPointsIntoTheEnd_data();
    void arrowHeadPointsIntoTheEnd();
    void hitShapeIsTenWide();
};

void tst_Route::rightStartCorners_data()
{
    QTest::addColumn<QPointF>("start");
    QTest::addColumn<QPointF>("end");
    QTest::addColumn<ConnectionSide>("endSide");
    QTest::addColumn<QString>("corners");

    QTest::newRow("facing aligned: straight") << QPointF(0, 0) << QPointF(100, 0) << S::Left << "";
    // The six numbers read like the arguments of QPainterPath::arcTo: the ellipse's rectangle,
    // start angle and sweep, counterclockwise positive. Here the first arc goes from (40, 0) to
    // (50, 0.25) and the second from (50, 0.75) to (60, 1), so the vertical leg is at x = 50, and
    // the corner height shrinks to half the height difference.
    QTest::newRow("facing, one unit lower: two corners at the middle")
        << QPointF(0, 0) << QPointF(100, 1) << S::Left
        << "(30, 0, 20, 0.5, 90, -90) (50, 0.5, 20, 0.5, 180, 90)";
    QTest::newRow("facing, end higher") << QPointF(0, 100) << QPointF(100, 40) << S::Left
                                        << "(30, 80, 20, 20, -90, 90) (50, 40, 20, 20, 180, -90)";
    // Both ends get a stub of 20: the route turns at x = 120, runs back at y = 80, halfway between
    // the ends, and comes down the far side at x = 30 before entering at (50, 60).
    QTest::newRow("facing, end behind and higher: detour")
        << QPointF(100, 100) << QPointF(50, 60) << S::Left
        << "(100, 80, 20, 20, -90, 90) (100, 80, 20, 20, 0, 90) "
           "(30, 60, 20, 20, -90, -90) (30, 60, 20, 20, 180, -90)";
    // The stubs end at x = 20 and x = 10, leaving 10 between them. The two middle corners are
    // therefore 10 wide, while the outer ones keep 20.
    QTest::newRow("facing, 30 apart and lower: narrow detour")
        << QPointF(0, 0) << QPointF(30, 100) << S::Left
        << "(0, 0, 20, 20, 90, -90) (10, 30, 10, 20, 0, -90) "
           "(10, 50, 10, 20, 90, 90) (10, 80, 20, 20, 180, 90)";
    QTest::newRow("facing aligned but reversed: flat detour")
        << QPointF(100, 0) << QPointF(0, 0) << S::Left
        << "(100, 0, 20, 0, -90, 90) (100, 0, 20, 0, 0, 90) "
           "(-20, 0, 20, 0, -90, -90) (-20, 0, 20, 0, 180, -90)";
    // The vertical leg is at the larger x plus 20, here 50 + 20 = 70.
    QTest::newRow("same side, end lower: U-turn beyond the end")
        << QPointF(0, 0) << QPointF(50, 100) << S::Right
        << "(50, 0, 20, 20, 90, -90) (50, 80, 20, 20, 0, -90)";
    // With 30 between the ends, two corners of height 20 do not fit, so both get 15.
    QTest::newRow("same side, end higher: U-turn beyond the start")
        << QPointF(100, 100) << QPointF(0, 70) << S::Right
        << "(100, 85, 20, 15, -90, 90) (100, 70, 20, 15, 0, 90)";
    QTest::newRow("top, ahead and below: one corner")
        << QPointF(0, 0) << QPointF(50, 60) << S::Top << "(30, 0, 20, 20, 90, -90)";
    // The end is less than 20 below the start, so the route must climb first: it rises at x = 30,
    // the middle, to y = 10 - 20 = -10 and drops into the end from there.
    QTest::newRow("top, far ahead, nearly level: over the end")
        << QPointF(0, 0) << QPointF(60, 10) << S::Top
        << "(10, -10, 20, 10, -90, 90) (30, -10, 20, 10, 180, -90) (40, -10, 20, 20, 90, -90)";
    QTest::newRow("top, 30 ahead and above")
        << QPointF(0, 0) << QPointF(30, -50) << S::Top
        << "(0, -20, 20, 20, -90, 90) (20, -70, 10, 20, 180, -90) (20, -70, 10, 20, 90, -90)";
    QTest::newRow("top, close and level: back over the end")
        << QPointF(0, 0) << QPointF(10, 5) << S::Top
        << "(0, -15, 20, 15, -90, 90) (10, -15, 10, 15, 0, 90) (10, -15, 10, 20, 90, 90)";
    QTest::newRow("top, behind and 30 below")
        << QPointF(0, 0) << QPointF(-30, 30) << S::Top
        << "(0, 0, 20, 10, 90, -90) (0, 0, 20, 10, 0, -90) (-30, 10, 20, 20, 90, 90)";
    QTest::newRow("top, close and far below")
        << QPointF(0, 0) << QPointF(5, 100) << S::Top
        << "(0, 0, 20, 20, 90, -90) (5, 60, 15, 20, 0, -90) (5, 80, 15, 20, 90, 90)";
    // This row and the bottom row with the same 19.995 pin down the limit for a single corner.
    // Here the route still makes three corners, two of them squeezed into a width of 0.005.
    QTest::newRow("top, 19.995 ahead is not enough room")
        << QPointF(0, 0) << QPointF(19.995, 60) << S::Top
        << "(0, 0, 20, 20, 90, -90) (19.995, 20, 0.005, 20, 0, -90) (19.995, 40, 0.005, 20, 90, "
           "90)";
    QTest::newRow("bottom, ahead and above: one corner")
        << QPointF(0, 0) << QPointF(50, -60) << S::Bottom << "(30, -20, 20, 20, -90, 90)";
    // At the same distance a single corner is expected. Its rectangle starts at 19.995 - 20 =
    // -0.005, slightly behind the start, but the arc itself begins at its centre, x = 9.995.
    QTest::newRow("bottom, 19.995 ahead is enough room")
        << QPointF(0, 0) << QPointF(19.995, -60) << S::Bottom << "(-0.005, -20, 20, 20, -90, 90)";
    QTest::newRow("bottom, close and level: back under the end")
        << QPointF(0, 0) << QPointF(10, -5) << S::Bottom
        << "(0, 0, 20, 15, 90, -90) (10, 0, 10, 15, 0, -90) (10, -5, 10, 20, -90, -90)";
}

void tst_Route::rightStartCorners()
{
    QFETCH(QPointF, start);
    QFETCH(QPointF, end);
    QFETCH(ConnectionSide, endSide);
    QFETCH(QString, corners);
    QCOMPARE(describe(routeCorners(start, S::Right, end, endSide)), corners);
}

// Every side pair and end position: the route leaves the start along its side, enters the end
// against its side, and every straight piece between the corners is horizontal or vertical.
void tst_Route::everyPairLeavesAndEntersAlongItsSides()
{
    const QPointF start(0, 0);
    // The distances fall below 20, between 20 and 40, and well above, on both sides of the start,
    // so short and long routes are both met. With 16 side pairs this makes 576 routes.
    const double offsets[] = {-100, -30, -10, 10, 30, 100};
    for (S startSide : {S::Top, S::Bottom, S::Right, S::Left})
        for (S endSide : {S::Top, S::Bottom, S::Right, S::Left})
            for (double x : offsets)
                for (double y : offsets) {
                    const QPointF end(x, y);
                    const QPainterPath path = linkRoute(start, startSide, end, endSide);
                    const QString where = QStringLiteral("start %1 end %2 at (%3, %4)")
                                              .arg(int(startSide))
                                              .arg(int(endSide))
                                              .arg(x)
                                              .arg(y);
                    const int last = path.elementCount() - 1;
                    QVERIFY2(near(path.elementAt(last), end), qPrintable(where));
                    // Element 0 is the start. Element 1 is a line's end or a curve's first control
                    // point, and either one gives the direction in which the path leaves.
                    QVERIFY2(near(unit(QPointF(path.elementAt(1)) - start), direction(startSide)),
                             qPrintable(where));
                    // If the path ends in a curve, the element before the last is its second
                    // control point, so this difference is still the direction of arrival. It is
                    // compared with the negated side: entering at Left means moving by (1, 0).
                    const QPointF entry = end - QPointF(path.elementAt(last - 1));
                    QVERIFY2(near(unit(entry), -direction(endSide)), qPrintable(where));
                    // Curve elements are skipped. The element before a line is the point where the
                    // previous piece ended, also after a curve, so the difference below is the
                    // full straight piece.
                    for (int i = 1; i <= last; ++i) {
                        if (!path.elementAt(i).isLineTo())
                            continue;
                        const QPointF step =
                            QPointF(path.elementAt(i)) - QPointF(path.elementAt(i - 1));
                        QVERIFY2(std::abs(step.x()) < 1e-6 || std::abs(step.y()) < 1e-6,
                                 qPrintable(where));
                    }
                }
}

void tst_Route::otherStartsMirrorTheRightStart_data()
{
    QTest::addColumn<ConnectionSide>("startSide");
    QTest::addColumn<QPointF>("end");
    QTest::addColumn<ConnectionSide>("endSide");
    QTest::addColumn<int>("corners");
    QTest::addColumn<QRectF>("bounds");

    // An offset of 0.5 still gives one slightly slanted line, whereas the right-start table
    // expects two corners for an offset of 1.
    QTest::newRow("left to right, aligned within a unit: straight")
        << S::Left << QPointF(-100, 0.5) << S::Right << 0 << QRectF(-100, 0, 100, 0.5);
    QTest::newRow("bottom to top, aligned: straight")
        << S::Bottom << QPointF(0.5, 100) << S::Top << 0 << QRectF(0, 0, 0.5, 100);
    QTest::newRow("top to bottom, aligned: straight")
        << S::Top << QPointF(0, -100) << S::Bottom << 0 << QRectF(0, -100, 0, 100);
    // The start is at the origin, and the bounds are x, y, width and height. The turn lies at
    // min(0, 50) - 20 = -20, and the width of 70 reaches back to the end at x = 50.
    QTest::newRow("left to left: U-turn at the smaller x minus 20")
        << S::Left << QPointF(50, 100) << S::Left << 2 << QRectF(-20, 0, 70, 100);
    QTest::newRow("bottom to bottom: U-turn at the larger y plus 20")
        << S::Bottom << QPointF(100, 50) << S::Bottom << 2 << QRectF(0, 0, 100, 70);
    QTest::newRow("top to top: U-turn at the smaller y minus 20")
        << S::Top << QPointF(100, 50) << S::Top << 2 << QRectF(0, -20, 100, 70);
    QTest::newRow("bottom to left, room both ways: one corner")
        << S::Bottom << QPointF(50, 60) << S::Left << 1 << QRectF(0, 0, 50, 60);
    QTest::newRow("left to top: one corner")
        << S::Left << QPointF(-50, 60) << S::Top << 1 << QRectF(-50, 0, 50, 60);
    QTest::newRow("top to right: one corner")
        << S::Top << QPointF(-50, -60) << S::Right << 1 << QRectF(-50, -60, 50, 60);
    QTest::newRow("bottom to top, far apart sideways: leg through the middle")
        << S::Bottom << QPointF(80, 100) << S::Top << 2 << QRectF(0, 0, 80, 100);
    // The stubs reach y = 20 below the start and x = -70 beside the end, which gives a width of 70
    // and a height of 20 + 60 = 80.
    QTest::newRow("bottom to left, end behind: detour through stubs")
        << S::Bottom << QPointF(-50, -60) << S::Left << 3 << QRectF(-70, -60, 70, 80);
}

void tst_Route::otherStartsMirrorTheRightStart()
{
    QFETCH(ConnectionSide, startSide);
    QFETCH(QPointF, end);
    QFETCH(ConnectionSide, endSide);
    QFETCH(int, corners);
    QFETCH(QRectF, bounds);

    QCOMPARE(int(routeCorners(QPointF(0, 0), startSide, end, endSide).size()), corners);
    // boundingRect() measures the curves themselves, not their control points, so a corner does
    // not enlarge the box.
    const QRectF actual = linkRoute(QPointF(0, 0), startSide, end, endSide).boundingRect();
    QVERIFY2(std::abs(actual.left() - bounds.left()) < 1e-6 &&
                 std::abs(actual.top() - bounds.top()) < 1e-6 &&
                 std::abs(actual.right() - bounds.right()) < 1e-6 &&
                 std::abs(actual.bottom() - bounds.bottom()) < 1e-6,
             qPrintable(QStringLiteral("%1 %2 %3 %4")
                            .arg(actual.left())
                            .arg(actual.top())
                            .arg(actual.right())
                            .arg(actual.bottom())));
}

void tst_Route::arrowHeadPointsIntoTheEnd_data()
{
    QTest::addColumn<ConnectionSide>("side");
    QTest::addColumn<QPointF>("second");
    QTest::addColumn<QPointF>("third");
    // Height of an equilateral triangle with side 10: 10 * sqrt(3) / 2. The tip is on the end
    // point and the base lies 8.66 outward from it. The order of the two base points turns with
    // the side, so the winding stays the same.
    const double h = 8.66025403784;
    QTest::newRow("top") << S::Top << QPointF(15, 20 - h) << QPointF(5, 20 - h);
    QTest::newRow("bottom") << S::Bottom << QPointF(5, 20 + h) << QPointF(15, 20 + h);
    QTest::newRow("right") << S::Right << QPointF(10 + h, 25) << QPointF(10 + h, 15);
    QTest::newRow("left") << S::Left << QPointF(10 - h, 15) << QPointF(10 - h, 25);
}

void tst_Route::arrowHeadPointsIntoTheEnd()
{
    QFETCH(ConnectionSide, side);
    QFETCH(QPointF, second);
    QFETCH(QPointF, third);
    const QPolygonF head = arrowHead(QPointF(10, 20), side);
    QCOMPARE(head.size(), 3);
    QCOMPARE(head[0], QPointF(10, 20));
    QCOMPARE(head[1], second);
    QCOMPARE(head[2], third);
}

void tst_Route::hitShapeIsTenWide()
{
    // A straight route encloses no area, so the hit shape has to widen it by 5 to both sides. The
    // probes at 4.5 and 5.5 enclose that limit, halfway along the line and away from its ends.
    const QPainterPath hit = linkHitShape(linkRoute({0, 0}, S::Right, {100, 0}, S::Left));
    QVERIFY(hit.contains(QPointF(50, 4.5)));
    QVERIFY(hit.contains(QPointF(50, -4.5)));
    QVERIFY(!hit.contains(QPointF(50, 5.5)));
}

// Generates main(). The moc output is included below because the Q_OBJECT class is defined in this
// source file.
QTEST_MAIN(tst_Route)
#include "tst_route.moc"

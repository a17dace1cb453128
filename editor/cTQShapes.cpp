/*
 * Derives node geometry from the kind alone, in item coordinates centred on (0, 0) with y growing
 * downward. Outlines and hit shapes are built as painter paths and cached per kind, except the
 * outlines that contain text. Connection points come from one ordered list per kind, and the side
 * of each point is then chosen from its index or position, so the list order and the side rules
 * must change together.
 */
#include "editor/cTQShapes.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace {

constexpr double kGrid = 10.0;

bool isSmallRound(NodeKind kind)
{
    return kind == NodeKind::Assembler || kind == NodeKind::Disassembler ||
           kind == NodeKind::Fork || kind == NodeKind::Dynafork;
}

bool isQueueLike(NodeKind kind)
{
    return kind == NodeKind::Queue || kind == NodeKind::FusionQueue;
}

// The point positions use single-precision sines and cosines, kept as doubles.
QPointF polarPoint(double radius, double degrees)
{
    // As y grows downward, increasing degrees run clockwise on screen, opposite to arcTo:
    // polarPoint(20, 90) is about (0, 20), the bottom.
    const auto radians = static_cast<float>(degrees * std::numbers::pi / 180.0);
    return {radius * double(std::cos(radians)), radius * double(std::sin(radians))};
}

double snapCoordinate(double value, double half)
{
    // Clamping first is enough to stay inside: the halves (30 and 20) and the scene size are
    // multiples of 10, so rounding cannot cross a limit. An x of 4990 becomes 4970.
    const double clamped = std::clamp(value, half, kSceneSize - half);
    return std::round(clamped / kGrid) * kGrid;
}

// Needs at least one point, since the first is read unconditionally. Nothing closes the path here,
// so callers repeat the first point at the end.
QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path(*points.begin());
    for (auto it = points.begin() + 1; it != points.end(); ++it)
        path.lineTo(*it);
    return path;
}

// A 60 x 40 rectangle with its top-left corner cut off.
QPainterPath combiOutline()
{
    return polyline({{-30, 20}, {-30, -10}, {-20, -20}, {30, -20}, {30, 20}, {-30, 20}});
}

QPainterPath normalOutline()
{
    return polyline({{-30, 20}, {-30, -20}, {30, -20}, {30, 20}, {-30, 20}});
}

QPainterPath consolidatorOutline()
{
    QPainterPath path;
    path.moveTo(30, 20);
    path.lineTo(30, -20);
    path.lineTo(-10, -20);
    // The arc has centre (-10, 0) and radius 20: it leaves the top edge at (-10, -20), passes
    // (-30, 0) and ends at (-10, 20), where the bottom edge begins.
    path.arcTo(QRectF(-30, -20, 40, 40), 90, 180);
    path.lineTo(30, 20);
    return path;
}

QPainterPath queueOutline()
{
    const QRectF circle(-20, -20, 40, 40);
    QPainterPath path;
    path.moveTo(10, 10);
    // The first arcTo adds a line from (10, 10) to the rim at the lower right. The four quarters
    // end at that same rim point, so the last lineTo completes a straight tail from (10, 10) to
    // (20, 20).
    for (double start : {-45.0, 45.0, 135.0, 225.0})
        path.arcTo(circle, start, 90);
    path.lineTo(20, 20);
    return path;
}

QPainterPath lettered(const QString &letter)
{
    QPainterPath path;
    path.moveTo(10, 0);
    path.arcTo(QRectF(-10, -10, 20, 20), 0, 360);
    // The letter becomes part of the path, so it is stroked and filled together with the circle.
    path.addText(QPointF(-3, 3), QFont(), letter);
    return path;
}

QPainterPath forkOutline()
{
    const QRectF circle(-10, -10, 20, 20);
    // The angle is 60 degrees in radians, so h is about 8.66 and (5, h) lies on the circle. The
    // arcs start and end there, and the three lines then draw an inscribed triangle.
    const double h = 10.0 * std::sin(1.04719755);
    QPainterPath path;
    path.moveTo(5, h);
    for (double start : {-60.0, 60.0, 180.0})
        path.arcTo(circle, start, 120);
    path.lineTo(5, -h);
    path.lineTo(-10, 0);
    path.lineTo(5, h);
    return path;
}

// The arcs add up to a full circle. Between them the path returns to (-10, 0), which draws five
// rays from the leftmost point to the rim at 0, 22.5, 45, 315 and 337.5 degrees.
QPainterPath dynaforkOutline()
{
    const QRectF circle(-10, -10, 20, 20);
    QPainterPath path;
    path.moveTo(-10, 0);
    path.lineTo(10, 0);
    path.arcTo(circle, 0, 22.5);
    path.lineTo(-10, 0);
    path.arcTo(circle, 22.5, 22.5);
    path.lineTo(-10, 0);
    path.arcTo(circle, 45, 270);
    path.lineTo(-10, 0);
    path.arcTo(circle, 315, 22.5);
    path.lineTo(-10, 0);
    path.arcTo(circle, 337.5, 22.5);
    return path;
}

// Lists top then bottom for each x, then left then right for each y. Callers rely on this order,
// because the position in the list is the point's index.
std::vector<QPointF> gridPairs(std::initializer_list<double> xs, std::initializer_list<double> ys)
{
    std::vector<QPointF> points;
    for (double x : xs) {
        points.emplace_back(x, -20);
        points.emplace_back(x, 20);
    }
    for (double y : ys) {
        points.emplace_back(-30, y);
        points.emplace_back(30, y);
    }
    return points;
}

std::vector<QPointF> connectionPositions(NodeKind kind)
{
    std::vector<QPointF> points;
    switch (kind) {
    case NodeKind::Combi:
        // Index 0 is the middle of the cut corner, which connectionSide treats specially.
        points = {QPointF(-25, -15), QPointF(-30, 20)};
        for (const QPointF &p : gridPairs({-20, -10, 0, 10, 20, 30}, {-10, 0, 10}))
            points.push_back(p);
        break;
    case NodeKind::Normal: points = gridPairs({-30, -20, -10, 0, 10, 20, 30}, {-10, 0, 10}); break;
    case NodeKind::Consolidator:
        points = gridPairs({-10, 0, 10, 20, 30}, {});
        for (double y : {-10.0, 0.0, 10.0})
            points.emplace_back(30, y);
        // Ten edge points and three on the right come first, so these seven on the round left side
        // get indices 13 to 19.
        for (int j = 5; j <= 11; ++j)
            points.push_back(polarPoint(20, j * 22.5) + QPointF(-10, 0));
        break;
    case NodeKind::Queue:
    case NodeKind::FusionQueue:
        for (int i = 0; i < 16; ++i)
            points.push_back(polarPoint(20, i * 22.5));
        break;
    default:
        for (int i = 0; i < 8; ++i)
            points.push_back(polarPoint(10, i * 45.0));
        break;
    }
    return points;
}

QPainterPath buildOutline(NodeKind kind)
{
    QPainterPath path;
    switch (kind) {
    case NodeKind::Combi: path = combiOutline(); break;
    case NodeKind::Normal: path = normalOutline(); break;
    case NodeKind::Consolidator: path = consolidatorOutline(); break;
    case NodeKind::Queue:
    case NodeKind::FusionQueue: path = queueOutline(); break;
    case NodeKind::Assembler: path = lettered(QStringLiteral("A")); break;
    case NodeKind::Disassembler: path = lettered(QStringLiteral("D")); break;
    case NodeKind::Fork: path = forkOutline(); break;
    case NodeKind::Dynafork: path = dynaforkOutline(); break;
    }
    // With the default odd-even rule, areas enclosed twice, such as the triangle inside the fork's
    // circle, would stay unfilled.
    path.setFillRule(Qt::WindingFill);
    return path;
}

// Simpler than the outline: a Combi's cut corner still counts as a hit, and a queue's tail beyond
// the circle does not.
QPainterPath buildHitShape(NodeKind kind)
{
    QPainterPath path;
    if (isQueueLike(kind))
        path.addEllipse(QRectF(-20, -20, 40, 40));
    else if (isSmallRound(kind))
        path.addEllipse(QRectF(-10, -10, 20, 20));
    else
        path.addRect(nodeBoundingRect());
    return path;
}

} // namespace

QPointF snapToGrid(QPointF pos)
{
    const QRectF bounds = nodeBoundingRect();
    return {snapCoordinate(pos.x(), bounds.width() / 2),
            snapCoordinate(pos.y(), bounds.height() / 2)};
}

// Built once per kind and shared by every node of it (a large model holds many thousands). The
// lettered kinds draw with the application's font, so they are built each time.
QPainterPath nodeOutline(NodeKind kind)
{
    if (kind == NodeKind::Assembler || kind == NodeKind::Disassembler)
        return buildOutline(kind);
    static std::map<NodeKind, QPainterPath> built;
    auto it = built.find(kind);
    if (it == built.end())
        it = built.emplace(kind, buildOutline(kind)).first;
    return it->second;
}

QPainterPath nodeHitShape(NodeKind kind)
{
    static std::map<NodeKind, QPainterPath> built;
    auto it = built.find(kind);
    if (it == built.end())
        it = built.emplace(kind, buildHitShape(kind)).first;
    return it->second;
}

ConnectionSide connectionSide(NodeKind kind, int index, QPointF pos)
{
    // Indices run clockwise from the rightmost point, so the right side wraps around: 15, 0 and 1.
    // Then 2 to 6 are bottom, 7 to 9 left and 10 to 14 top.
    if (isQueueLike(kind)) {
        if (index == 15 || index <= 1)
            return ConnectionSide::Right;
        if (index <= 6)
            return ConnectionSide::Bottom;
        return index <= 9 ? ConnectionSide::Left : ConnectionSide::Top;
    }
    if (isSmallRound(kind)) {
        if (index == 0)
            return ConnectionSide::Right;
        if (index <= 3)
            return ConnectionSide::Bottom;
        return index == 4 ? ConnectionSide::Left : ConnectionSide::Top;
    }
    // These points lie on a slant or a curve, so the coordinate tests below would put the Combi's
    // (-25, -15) on the right.
    if ((kind == NodeKind::Combi && index == 0) || (kind == NodeKind::Consolidator && index > 12))
        return ConnectionSide::Left;
    // Exact comparison works because the edge points are built from these same whole numbers.
    // Corners match here first, so they count as top or bottom, not left or right.
    if (pos.y() == -20)
        return ConnectionSide::Top;
    if (pos.y() == 20)
        return ConnectionSide::Bottom;
    return pos.x() == -30 ? ConnectionSide::Left : ConnectionSide::Right;
}

std::vector<tNodeConnectionPoint> nodeConnectionPoints(NodeKind kind)
{
    std::vector<tNodeConnectionPoint> result;
    const std::vector<QPointF> positions = connectionPositions(kind);
    for (size_t i = 0; i < positions.size(); ++i)
        result.push_back({positions[i], connectionSide(kind, int(i), positions[i])});
    return result;
}

void paintNodeOutline(QPainter &painter, NodeKind kind, QPen pen)
{
    // Both queue kinds share one outline, so the dots are what tells them apart. The pen is a
    // copy, and the caller's own stays solid.
    if (kind == NodeKind::FusionQueue)
        pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(QBrush(nodeFillColour(), Qt::SolidPattern));
    painter.drawPath(nodeOutline(kind));
}

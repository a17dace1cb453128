#include "editor/cTQRoute.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace {

using Corners = std::vector<tRouteCorner>;

constexpr double kStub = 20.0;       // corner rectangle length along the travel at a node
constexpr double kFacingRoom = 40.0; // room for two corners between facing sides
constexpr double kArrowSide = 10.0;
constexpr double kArrowHeight = 8.66025403784;

// An axis-aligned orthogonal map, actual = M * canonical; each one used is its own inverse.
struct tFrame
{
    int xx, xy, yx, yy;
};
constexpr tFrame kIdentity{1, 0, 0, 1};
constexpr tFrame kMirrorX{-1, 0, 0, 1};
constexpr tFrame kMirrorY{1, 0, 0, -1};
constexpr tFrame kSwap{0, 1, 1, 0};
constexpr tFrame kAntiSwap{0, -1, -1, 0};

QPointF map(tFrame f, QPointF p)
{
    return {f.xx * p.x() + f.xy * p.y(), f.yx * p.x() + f.yy * p.y()};
}

// Unit directions of the angles 0, 90, 180 and 270 degrees with y growing downward.
const QPointF kAngleDirections[] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
constexpr double kAngles[] = {0, 90, 180, -90};

int directionIndex(QPointF dir)
{
    for (int i = 0; i < 4; ++i)
        if (kAngleDirections[i] == dir)
            return i;
    return 0;
}

double mapAngle(tFrame f, double degrees)
{
    const int quarter = ((int(std::lround(degrees / 90)) % 4) + 4) % 4;
    return kAngles[directionIndex(map(f, kAngleDirections[quarter]))];
}

// The ellipse centre is mapped; the half-axes keep their signs and swap with the axes, so a
// corner of negative width stays the same curve.
tRouteCorner map(tFrame f, const tRouteCorner &corner)
{
    const QPointF centre = map(f, corner.rect.center());
    const bool swapped = f.xx == 0;
    const double w = swapped ? corner.rect.height() : corner.rect.width();
    const double h = swapped ? corner.rect.width() : corner.rect.height();
    const int det = f.xx * f.yy - f.xy * f.yx;
    return {QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h), mapAngle(f, corner.startAngle),
            det * corner.sweep};
}

ConnectionSide mapSide(tFrame f, ConnectionSide side)
{
    static const QPointF directions[] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};
    const QPointF mapped = map(f, directions[int(side)]);
    for (int i = 0; i < 4; ++i)
        if (directions[i] == mapped)
            return ConnectionSide(i);
    return side;
}

// Runs a canonical route computation on the points seen through the frame and maps the
// corners back.
template <typename Fn> Corners inFrame(tFrame f, QPointF s, QPointF e, Fn route)
{
    Corners corners = route(map(f, s), map(f, e));
    for (tRouteCorner &c : corners)
        c = map(f, c);
    return corners;
}

double acrossRadius(double delta)
{
    return std::min(kStub, std::abs(delta) / 2);
}

// Start Right, end Left. The downward case is the upward one seen in a mirror.
Corners facing(QPointF s, QPointF e)
{
    const double xs = s.x(), ys = s.y(), xe = e.x(), ye = e.y();
    const double dx = xe - xs, dy = ye - ys, ry = acrossRadius(dy);
    if (xs <= xe && std::abs(dy) < 1)
        return {};
    if (ys < ye)
        return inFrame(kMirrorY, s, e, facing);
    if (dx >= kFacingRoom) {
        const double m = (xs + xe) / 2;
        return {{QRectF(m - 20, ys - ry, 20, ry), -90, 90}, {QRectF(m, ye, 20, ry), 180, -90}};
    }
    const double w = dx <= 20 ? 20 : 40 - dx;
    const double ym = (ys + ye) / 2;
    return {{QRectF(xs, ys - ry, 20, ry), -90, 90},
            {QRectF(xs + 20 - w, ym, w, ry), 0, 90},
            {QRectF(xe - 20, ym - ry, w, ry), -90, -90},
            {QRectF(xe - 20, ye, 20, ry), 180, -90}};
}

// Start Right, end Right: a U-turn beyond the farther point.
Corners sameSide(QPointF s, QPointF e)
{
    const double ys = s.y(), ye = e.y(), ry = acrossRadius(ye - ys);
    if (ys > ye)
        return inFrame(kMirrorY, s, e, sameSide);
    const double k = std::max(s.x(), e.x());
    return {{QRectF(k, ys, 20, ry), 90, -90}, {QRectF(k, ye - ry, 20, ry), 0, -90}};
}

// Start Right, end Top; room is the horizontal distance that allows passing above the end.
Corners towardsTop(QPointF s, QPointF e, double room)
{
    const double xs = s.x(), ys = s.y(), xe = e.x(), ye = e.y();
    const double dx = xe - xs, dy = ye - ys;
    if (dx >= room && dy >= 20)
        return {{QRectF(xe - 20, ys, 20, 20), 90, -90}};
    if (dx >= room) {
        const double x1 = dx >= 40 ? (xs + xe) / 2 : xs + 20;
        const double w1 = dx >= 40 ? 20 : dx - 20;
        const double h = dy >= 0 ? 20 - dy : 20;
        return {{QRectF(x1 - 20, ys - h, 20, h), -90, 90},
                {QRectF(x1, ye - 20, w1, h), 180, -90},
                {QRectF(xe - w1, ye - 20, w1, 20), 90, -90}};
    }
    const double w2 = dx <= 0 ? 20 : 20 - dx;
    if (dy < 20) {
        const double h = dy > 0 ? 20 - dy : 20;
        return {{QRectF(xs, ys - h, 20, h), -90, 90},
                {QRectF(xs + 20 - w2, ye - 20, w2, h), 0, 90},
                {QRectF(xe, ye - 20, w2, 20), 90, 90}};
    }
    const double h2 = dy < 40 ? dy - 20 : 20;
    return {{QRectF(xs, ys, 20, h2), 90, -90},
            {QRectF(xs + 20 - w2, ye - 20 - h2, w2, h2), 0, -90},
            {QRectF(xe, ye - 20, w2, 20), 90, 90}};
}

Corners rightStart(QPointF s, QPointF e, ConnectionSide endSide)
{
    switch (endSide) {
    case ConnectionSide::Left: return facing(s, e);
    case ConnectionSide::Right: return sameSide(s, e);
    case ConnectionSide::Top: return towardsTop(s, e, 20);
    case ConnectionSide::Bottom: break;
    }
    // Passing below the end mirrors passing above it, with a slightly smaller room test.
    return inFrame(kMirrorY, s, e,
                   [](QPointF ms, QPointF me) { return towardsTop(ms, me, 19.99); });
}

// Starts on other sides are the Right start seen through a reflection that maps Right onto
// them (Left: mirrored in x; Bottom and Top: reflected about a diagonal).
tFrame startFrame(ConnectionSide side)
{
    switch (side) {
    case ConnectionSide::Left: return kMirrorX;
    case ConnectionSide::Bottom: return kSwap;
    case ConnectionSide::Top: return kAntiSwap;
    case ConnectionSide::Right: break;
    }
    return kIdentity;
}

} // namespace

std::vector<tRouteCorner> routeCorners(QPointF start, ConnectionSide startSide, QPointF end,
                                       ConnectionSide endSide)
{
    const tFrame f = startFrame(startSide);
    const ConnectionSide canonicalEnd = mapSide(f, endSide);
    return inFrame(f, start, end,
                   [canonicalEnd](QPointF s, QPointF e) { return rightStart(s, e, canonicalEnd); });
}

QPainterPath linkRoute(QPointF start, ConnectionSide startSide, QPointF end, ConnectionSide endSide)
{
    QPainterPath path(start);
    for (const tRouteCorner &c : routeCorners(start, startSide, end, endSide))
        path.arcTo(c.rect, c.startAngle, c.sweep);
    path.lineTo(end);
    return path;
}

QPolygonF arrowHead(QPointF end, ConnectionSide endSide)
{
    const double half = kArrowSide / 2, h = kArrowHeight;
    const double x = end.x(), y = end.y();
    switch (endSide) {
    case ConnectionSide::Top: return QPolygonF({end, {x + half, y - h}, {x - half, y - h}});
    case ConnectionSide::Bottom: return QPolygonF({end, {x - half, y + h}, {x + half, y + h}});
    case ConnectionSide::Right: return QPolygonF({end, {x + h, y + half}, {x + h, y - half}});
    case ConnectionSide::Left: break;
    }
    return QPolygonF({end, {x - h, y - half}, {x - h, y + half}});
}

QPainterPath linkHitShape(const QPainterPath &route)
{
    QPainterPathStroker stroker;
    stroker.setWidth(10);
    return stroker.createStroke(route);
}

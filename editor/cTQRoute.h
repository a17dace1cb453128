#pragma once
// Link geometry as plain functions: the orthogonal route with rounded corners between two
// connection points, the arrowhead and the hit shape. Link coordinates; no scene needed.
#include "editor/cTQShapes.h"

#include <QPainterPath>
#include <QPolygonF>

#include <vector>

// One rounded corner: a quarter of the ellipse inscribed in rect, as QPainterPath::arcTo takes
// it (degrees, counter-clockwise).
struct tRouteCorner
{
    QRectF rect;
    double startAngle;
    double sweep;

    bool operator==(const tRouteCorner &) const = default;
};

// Leaves start in the direction of startSide and enters end against the direction of endSide.
std::vector<tRouteCorner> routeCorners(QPointF start, ConnectionSide startSide, QPointF end,
                                       ConnectionSide endSide);
// Start, the corners (each joined by a straight segment) and a final segment to end.
QPainterPath linkRoute(QPointF start, ConnectionSide startSide, QPointF end,
                       ConnectionSide endSide);
// The filled triangle with one corner at end, pointing into the end node.
QPolygonF arrowHead(QPointF end, ConnectionSide endSide);
QPainterPath linkHitShape(const QPainterPath &route);

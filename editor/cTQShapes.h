#pragma once
// Node geometry as plain functions: each kind's outline, hit shape and connection points, the
// grid snapping of node positions, and the outline painting shared by the node items and the
// palette icon generator. Item coordinates; no scene needed.
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>

#include <vector>

class QPainter;

// The side from which a link enters or leaves a connection point.
enum class ConnectionSide { Top = 0, Bottom = 1, Right = 2, Left = 3 };

enum class NodeKind {
    Combi,
    Normal,
    Consolidator,
    Queue,
    FusionQueue,
    Assembler,
    Disassembler,
    Fork,
    Dynafork
};

struct tNodeConnectionPoint
{
    QPointF pos;
    ConnectionSide side;
};

constexpr double kSceneSize = 5000.0;
// Every node kind shares this bounding rectangle.
inline QRectF nodeBoundingRect()
{
    return QRectF(-30, -20, 60, 40);
}
inline QColor nodeFillColour()
{
    return QColor(230, 230, 230);
}

// Clamped so the node stays inside the scene, then rounded to multiples of 10 (halves away
// from zero).
QPointF snapToGrid(QPointF pos);

QPainterPath nodeOutline(NodeKind kind);
QPainterPath nodeHitShape(NodeKind kind);
// In creation order: the vector index is the connection point's index.
std::vector<tNodeConnectionPoint> nodeConnectionPoints(NodeKind kind);
ConnectionSide connectionSide(NodeKind kind, int index, QPointF pos);

// Draws the kind's outline with the pen (dotted for a fusion queue) and the node fill colour.
void paintNodeOutline(QPainter &painter, NodeKind kind, QPen pen = QPen(Qt::black));

/*
 * Gives a node round, nearly transparent targets for link ends and tracks which end markers sit on
 * each. One rectangle, derived from the stored position, serves bounds, hit-testing and painting
 * alike. The marker list holds plain pointers, so a point being destroyed first frees its markers,
 * leaving none attached to it.
 */
#include "editor/tNodeCP.h"

#include "editor/cTQNode.h"
#include "editor/tLinkCP.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>

namespace {
constexpr double kOffset = 6.25;
constexpr double kSize = 10.0;
constexpr double kOpacity = 0.01; // invisible, yet hit-tested
constexpr double kZValue = 100.0;
} // namespace

tNodeCP::tNodeCP(cTQNode *node, QPointF position, int index, ConnectionSide side)
    : QGraphicsItem(node)
    , m_node(node)
    , m_position(position)
    , m_index(index)
    , m_side(side)
{
    setOpacity(kOpacity);
    setZValue(kZValue);
    setCacheMode(DeviceCoordinateCache);
    setFlag(ItemSendsGeometryChanges);
}

QRectF tNodeCP::boundingRect() const
{
    // A position with x = 30 gives a rectangle from 23.75 to 33.75.
    return {m_position.x() - kOffset, m_position.y() - kOffset, kSize, kSize};
}

QPainterPath tNodeCP::shape() const
{
    QPainterPath path;
    path.addEllipse(boundingRect());
    return path;
}

void tNodeCP::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    static const QBrush fill(Qt::green, Qt::SolidPattern);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawEllipse(boundingRect());
}

tNodeCP::~tNodeCP()
{
    freeMarkers();
}

void tNodeCP::addMarker(tLinkCP *marker)
{
    if (std::find(m_markers.begin(), m_markers.end(), marker) == m_markers.end())
        m_markers.push_back(marker);
}

void tNodeCP::removeMarker(tLinkCP *marker)
{
    m_markers.erase(std::remove(m_markers.begin(), m_markers.end(), marker), m_markers.end());
}

void tNodeCP::freeMarkers()
{
    // Loops over a copy, because setFree takes the marker out of m_markers through removeMarker,
    // which would invalidate the loop's iterators.
    const std::vector<tLinkCP *> markers = m_markers;
    for (tLinkCP *marker : markers)
        marker->setFree();
    m_markers.clear();
}

/*
 * Keeps the point's side of an attachment: a list of markers, each held at most once, that tLinkCP
 * edits as its ends attach and detach. Destroying the point frees them first, so no marker is left
 * pointing at it.
 */
#include "editor/tNodeCP.h"

#include "editor/cTQNode.h"
#include "editor/tLinkCP.h"

#include <QBrush>
#include <QPen>

#include <algorithm>

namespace {
// For a point at x = 30 the circle spans 23.75 to 33.75.
constexpr double kOffset = 6.25;
constexpr double kSize = 10.0;
constexpr double kOpacity = 0.01; // invisible, yet hit-tested
constexpr double kZValue = 100.0;
} // namespace

tNodeCP::tNodeCP(cTQNode *node, QPointF position, int index, ConnectionSide side)
    : QGraphicsEllipseItem(position.x() - kOffset, position.y() - kOffset, kSize, kSize, node)
    , m_node(node)
    , m_position(position)
    , m_index(index)
    , m_side(side)
{
    setPen(Qt::NoPen);
    setBrush(QBrush(Qt::green, Qt::SolidPattern));
    setOpacity(kOpacity);
    setZValue(kZValue);
    setCacheMode(DeviceCoordinateCache);
    setFlag(ItemSendsGeometryChanges);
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
    // setFree calls back into removeMarker, which erases from m_markers, so the loop must run over
    // a copy.
    const std::vector<tLinkCP *> markers = m_markers;
    for (tLinkCP *marker : markers)
        marker->setFree();
    m_markers.clear();
}

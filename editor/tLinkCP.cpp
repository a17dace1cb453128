/*
 * Keeps three things in step: the marker on the canvas, the node point it sits on and the link's
 * connection in the model. Mouse moves reach dragMarker, which previews by colour and position and
 * leaves the attachment alone. A release goes through releaseMarker to drop, which asks the link
 * to connect and then calls attach or setFree. Those two change m_attachedPoint and the point's
 * marker list together.
 */
#include "editor/tLinkCP.h"

#include "editor/cTQEditorHub.h"
#include "editor/cTQFusionQueue.h"
#include "editor/cTQLink.h"
#include "editor/cTQNode.h"
#include "editor/tNodeCP.h"
#include "engine/cNodeActCombi.h"
#include "engine/cNodeQueue.h"

#include <QPainter>

namespace {
constexpr double kZValue = 100.0;
const QColor kValid(Qt::green);
const QColor kInvalid(Qt::red);

template <typename Item> Item *firstOf(const QList<QGraphicsItem *> &items)
{
    for (QGraphicsItem *item : items)
        if (auto *found = dynamic_cast<Item *>(item))
            return found;
    return nullptr;
}

bool isQueueLike(const cTQNode &node)
{
    return dynamic_cast<const cNodeQueue *>(&node) || dynamic_cast<const cTQFusionQueue *>(&node);
}

bool isCombi(const cNode *node)
{
    return dynamic_cast<const cNodeActCombi *>(node) != nullptr;
}
} // namespace

tLinkCP::tLinkCP(cTQLink *link, const QString &role)
    : QGraphicsItem(link)
    , m_link(link)
    , m_role(role)
    , m_side(role == QLatin1String("start") ? ConnectionSide::Right : ConnectionSide::Left)
{
    // Without ItemSendsGeometryChanges Qt would not report position changes to itemChange, and the
    // link would not follow a dragged marker.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setCacheMode(DeviceCoordinateCache);
    setZValue(kZValue);
}

tLinkCP::~tLinkCP()
{
    // The point holds a plain pointer to this marker. A point destroyed first has already cleared
    // m_attachedPoint through setFree.
    if (m_attachedPoint)
        m_attachedPoint->removeMarker(this);
}

QRectF tLinkCP::boundingRect() const
{
    // The size depends on the attachment, so attach and setFree call prepareGeometryChange before
    // they change it.
    return m_attachedPoint ? QRectF(-4, -4, 8, 12) : QRectF(-12, -12, 25, 25);
}

void tLinkCP::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!m_attachedPoint || isSelected()) {
        painter->setPen(QPen(Qt::black));
        painter->setBrush(QBrush(m_colour, Qt::SolidPattern));
    } else {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::NoBrush);
    }
    painter->drawRect(QRectF(-3, -3, 6, 6));
}

bool tLinkCP::isStart() const
{
    return m_role == QLatin1String("start");
}

void tLinkCP::setColour(const QColor &colour)
{
    m_colour = colour;
    update();
}

void tLinkCP::setSide(ConnectionSide side)
{
    m_side = side;
    m_link->updatePoints();
}

void tLinkCP::attach(tNodeCP *point)
{
    // Attaching again to the same point skips the bookkeeping but still refreshes side, colour and
    // position. The point must not be null.
    if (point != m_attachedPoint) {
        prepareGeometryChange();
        if (m_attachedPoint)
            m_attachedPoint->removeMarker(this);
        m_attachedPoint = point;
        point->addMarker(this);
    }
    m_side = point->side();
    m_colour = kValid;
    moveOnto(*point);
    m_link->markerAttached(*this);
    // setPos reports nothing when the position is unchanged, so a new side alone needs this call.
    m_link->updatePoints();
}

void tLinkCP::setFree()
{
    if (m_attachedPoint) {
        prepareGeometryChange();
        m_attachedPoint->removeMarker(this);
        m_attachedPoint = nullptr;
    }
    m_colour = kInvalid;
    update();
}

void tLinkCP::moveOnto(const tNodeCP &point)
{
    // A child's position is in its parent's coordinates. Node at (100, 50), link at (20, 10) and
    // point at (30, 0) put the marker at (110, 40).
    setPos(point.node()->scenePos() - m_link->scenePos() + point.position());
}

QVariant tLinkCP::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionHasChanged)
        m_link->updatePoints();
    return QGraphicsItem::itemChange(change, value);
}

// The link may join the node at this end, judged against the model node at its other end.
bool tLinkCP::canConnectTo(const cTQNode &node) const
{
    if (isStart()) {
        // A combi takes only a queue or fusion queue before it, and any other successor refuses
        // those two. With no successor yet, every node will do.
        const cNode *end = m_link->GetSuccessor();
        if (isCombi(end))
            return isQueueLike(node);
        return !end || !isQueueLike(node);
    }
    const cNode *start = m_link->GetPredecessor();
    if (dynamic_cast<const cNodeQueue *>(start))
        return isCombi(&node);
    return !start || !isCombi(&node);
}

// Over anything but a node where the connection would be valid, the marker shows red.
bool tLinkCP::dragMarker(const QList<QGraphicsItem *> &items)
{
    auto *marker = items.isEmpty() ? nullptr : qgraphicsitem_cast<tLinkCP *>(items.first());
    if (!marker)
        return false;
    tNodeCP *point = items.size() > 1 ? firstOf<tNodeCP>(items) : nullptr;
    // Only a point under the cursor pulls the marker onto it. Over the node's body the default
    // point becomes active, but the marker is not moved.
    const bool direct = point != nullptr;
    if (!point && items.size() > 1)
        if (cTQNode *node = firstOf<cTQNode>(items))
            point = node->defaultConnectionPoint();
    const bool valid = point && marker->canConnectTo(*point->node());
    marker->m_colour = valid ? kValid : kInvalid;
    if (valid) {
        point->node()->setActiveConnectionPoint(point);
        if (direct)
            marker->moveOnto(*point);
    }
    marker->update();
    return true;
}

bool tLinkCP::releaseMarker(const QList<QGraphicsItem *> &items)
{
    auto *marker = items.isEmpty() ? nullptr : qgraphicsitem_cast<tLinkCP *>(items.first());
    if (!marker)
        return false;
    tNodeCP *point = firstOf<tNodeCP>(items);
    cTQNode *target = point ? point->node() : firstOf<cTQNode>(items);
    if (point) {
        marker->m_side = point->side();
    } else if (target) {
        point = target->defaultConnectionPoint();
        marker->moveOnto(*point);
    }
    marker->drop(target, point);
    marker->m_link->update();
    emit cTQEditorHub::instance().elementPanelRequested(marker->m_link);
    return true;
}

// A refused connection leaves this end detached in the model as well: a red marker lying
// free must not stand for a connection elsewhere.
void tLinkCP::drop(cTQNode *target, tNodeCP *point)
{
    cTQLink &link = *m_link;
    auto connect = [&](cTQNode *node) {
        return isStart() ? link.connectStart(node) : link.connectEnd(node);
    };
    // Read before connecting, so it describes the old connection. An end that had none and lands
    // on empty canvas makes no connect call at all.
    const bool connected = isStart() ? link.GetPredecessor() || link.startAtFusionQueue()
                                     : link.GetSuccessor() || link.endAtFusionQueue();
    if (target && connect(target)) {
        attach(point);
        return;
    }
    if (connected)
        connect(nullptr);
    setFree();
    link.updatePoints();
}

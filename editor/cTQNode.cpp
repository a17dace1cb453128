#include "editor/cTQNode.h"

#include "editor/cTQLabelFit.h"
#include "editor/cTQSettings.h"
#include "editor/tLinkCP.h"
#include "editor/tNodeCP.h"
#include "engine/cNodeAct.h"
#include "engine/cNodeQueue.h"

#include <QGraphicsScene>
#include <QPainter>

namespace {
const QString kLabelFamily = QStringLiteral("Ariel");
constexpr int kShortLength = 10;
constexpr int kDroppedFrom = 20;
// Labels run wider and taller than the node at larger text sizes; the painted area leaves them
// room, so none is clipped or left behind when the node moves. Geometry (snapping, points,
// hit shape) keeps to the node rectangle.
constexpr QRectF kLabelRoom(-90, -60, 180, 110);

// The outline pen of a run highlight state; false where the state leaves the pen unchanged.
bool highlightPen(NodeKind kind, int state, QPen &pen)
{
    switch (kind) {
    case NodeKind::Combi:
    case NodeKind::Normal: {
        static const QPen pens[] = {QPen(Qt::black, 1), QPen(Qt::green, 2), QPen(Qt::green, 2),
                                    QPen(Qt::red, 2)};
        if (state < 0 || state > 3)
            return false;
        pen = pens[state];
        return true;
    }
    case NodeKind::Consolidator: {
        static const QPen pens[] = {QPen(Qt::black, 1), QPen(Qt::blue, 3), QPen(Qt::red, 3),
                                    QPen(Qt::red, 3)};
        if (state < 0 || state > 3)
            return false;
        pen = pens[state];
        return true;
    }
    default:
        if (state != 0 && state != 1)
            return false;
        pen = QPen(Qt::black, state == 0 ? 1 : 3);
        return true;
    }
}
} // namespace

cTQNode::cTQNode(NodeKind kind)
    : m_kind(kind)
    , m_outline(nodeOutline(kind))
    , m_hitShape(nodeHitShape(kind))
    , m_fillColour(nodeFillColour())
{
    m_outlinePen = QPen(Qt::black);
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setAcceptDrops(true);
    setAcceptHoverEvents(true);
    const std::vector<tNodeConnectionPoint> points = nodeConnectionPoints(kind);
    for (size_t i = 0; i < points.size(); ++i)
        m_connectionPoints.push_back(new tNodeCP(this, points[i].pos, int(i), points[i].side));
}

cTQNode::~cTQNode()
{
    // Out of the scene while the node can still answer for its bounds.
    if (scene())
        scene()->removeItem(this);
    for (tNodeCP *point : m_connectionPoints)
        point->freeMarkers();
}

QRectF cTQNode::boundingRect() const
{
    return nodeBoundingRect().united(kLabelRoom);
}

QPainterPath cTQNode::shape() const
{
    return m_hitShape;
}

void cTQNode::requestRepaint()
{
    if (m_repaintRequested)
        return;
    m_repaintRequested = true;
    update();
}

void cTQNode::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    m_repaintRequested = false;
    if (!cTQSettings::runMode())
        m_outlinePen = QPen(isSelected() ? Qt::blue : Qt::black, 1);
    const auto *activity = dynamic_cast<const cNodeAct *>(this);
    if (activity && activity->CurInst != 0)
        paintNodeOutline(*painter, m_kind, QPen(Qt::green, 5));
    paintNodeOutline(*painter, m_kind, m_outlinePen);
    // A refused text waits in a field: the node says so until it is fixed or cancelled.
    if (hasRefusals())
        paintNodeOutline(*painter, m_kind, QPen(QColor(200, 0, 0), 3, Qt::DashLine));
}

// The text size is read at every paint, so a new one shows at the next repaint.
void cTQNode::paintLabel(QPainter &painter) const
{
    const QRectF box = nodeLabelBox(m_kind);
    const tFittedLabel label =
        fitLabel(shownLabel(), box.size(), kLabelFamily, cTQSettings::textSize());
    painter.setPen(QPen(Qt::black));
    painter.setFont(label.font);
    painter.drawText(box, Qt::AlignCenter, label.lines.join(QLatin1Char('\n')));
}

QString cTQNode::toolTipText() const
{
    QString text = QStringLiteral("<b>%1</b> (%2)")
                       .arg(QString::fromStdString(GetName()).toHtmlEscaped(),
                            QString::fromStdString(GetKeyword()));
    static const std::pair<const char *, const char *> fields[] = {
        {"DURATION", "Duration"},
        {"PRIORITY", "Priority"},
        {"SEMAPHORE", "Semaphore"},
        {"MKINITIALCONTENT", "Initial content"},
        {"CONSOLIDATEWHEN", "Consolidate when"}};
    for (const auto &[key, label] : fields) {
        const QString value = fieldText(key);
        if (!value.isEmpty())
            text += QStringLiteral("<br>%1: %2").arg(tr(label), value.toHtmlEscaped());
    }
    if (!cTQSettings::runMode())
        return text;
    if (const auto *queue = dynamic_cast<const cNodeQueue *>(this))
        text += QStringLiteral("<br>") +
                tr("Content: %1").arg(QString::number(queue->CurCount, 'g', 6));
    if (const auto *activity = dynamic_cast<const cNodeAct *>(this))
        text += QStringLiteral("<br>") + tr("In progress: %1").arg(activity->CurInst);
    return text;
}

double cTQNode::labelOffsetY() const
{
    return 0;
}

void cTQNode::setHighlight(int state)
{
    cTQNetworkElement::setHighlight(state);
    highlightPen(m_kind, state, m_outlinePen);
}

cNetworkElement &cTQNode::modelElement()
{
    return *this;
}

tNodeCP *cTQNode::connectionPointByIndex(int index) const
{
    if (index < 0 || index >= int(m_connectionPoints.size()))
        return nullptr;
    return m_connectionPoints[size_t(index)];
}

tNodeCP *cTQNode::defaultConnectionPoint() const
{
    return m_activeConnectionPoint ? m_activeConnectionPoint : m_connectionPoints.front();
}

void cTQNode::placeLinkEnds()
{
    for (tNodeCP *point : m_connectionPoints)
        for (tLinkCP *marker : point->markers())
            marker->moveOnto(*point);
}

cTQNode *cTQNode::fromItem(QGraphicsItem *item)
{
    return dynamic_cast<cTQNode *>(item);
}

QString cTQNode::wrappedText(const QString &text)
{
    QString wrapped;
    for (qsizetype at = 0; at < text.size(); at += kShortLength)
        wrapped += (at ? QStringLiteral("\n") : QString()) + text.mid(at, kShortLength);
    return wrapped;
}

QString cTQNode::shortenedText(const QString &text)
{
    if (text.size() >= kDroppedFrom)
        return text.left(kShortLength) + QStringLiteral("\n...");
    if (text.size() > kShortLength)
        return text.left(kShortLength) + QLatin1Char('\n') + text.mid(kShortLength);
    return text;
}

// The ends follow both before and after the move: the position-is-about-to-change call
// (which the model file reader also makes) and the has-changed call, so they never lag.
QVariant cTQNode::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionChange || change == ItemPositionHasChanged)
        placeLinkEnds();
    return cTQNetworkElement::itemChange(change, value);
}

// Every selected node moved with this one, so all of them go onto the grid.
void cTQNode::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    cTQNetworkElement::mouseReleaseEvent(event);
    QList<QGraphicsItem *> moved = scene() ? scene()->selectedItems() : QList<QGraphicsItem *>();
    if (!moved.contains(this))
        moved << this;
    for (QGraphicsItem *item : moved) {
        if (cTQNode *node = fromItem(item)) {
            node->setPos(node->snapToGrid(node->pos()));
            node->placeLinkEnds();
        }
    }
}

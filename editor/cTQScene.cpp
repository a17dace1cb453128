#include "editor/cTQScene.h"

#include "editor/cTQLink.h"
#include "editor/cTQNode.h"
#include "editor/tLinkCP.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneHelpEvent>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

namespace {
const QColor GridColour(200, 200, 200);

// First grid line after the edge: truncate toward zero, keep the remainder's sign.
int firstGridLine(double edge)
{
    // An edge at 23.7 gives 30; one exactly on a line gives the next, so 40 becomes 50.
    const int e = static_cast<int>(edge);
    return e - (e % cTQScene::GridStep) + cTQScene::GridStep;
}

cTQNode *firstNode(const QList<QGraphicsItem *> &items)
{
    // items() lists the topmost item first, so this finds the uppermost node and passes over
    // whatever covers it.
    for (QGraphicsItem *item : items)
        if (cTQNode *node = cTQNode::fromItem(item))
            return node;
    return nullptr;
}
} // namespace

cTQScene::cTQScene(QObject *parent)
    : QGraphicsScene(parent)
{
    setSceneRect(0, 0, Extent, Extent);
}

tLinkCP *cTQScene::pressedLinkEnd() const
{
    if (m_pressedLinkEnd.isEmpty())
        return nullptr;
    for (QGraphicsItem *item : items())
        if (auto *link = qgraphicsitem_cast<cTQLink *>(item))
            if (QString::fromStdString(link->GetName()) == m_pressedLinkEnd)
                return m_pressedStart ? link->startMarker() : link->endMarker();
    return nullptr;
}

QList<cTQNetworkElement *> cTQScene::selectedElements() const
{
    QList<cTQNetworkElement *> elements;
    for (QGraphicsItem *item : selectedItems())
        if (auto *element = dynamic_cast<cTQNetworkElement *>(item))
            elements << element;
    return elements;
}

void cTQScene::selectAllElements()
{
    for (QGraphicsItem *item : items())
        if (dynamic_cast<cTQNetworkElement *>(item))
            item->setSelected(true);
}

// Given elements are taken as given: looking each item up in them made a large selection
// quadratic, and sorting all items (children too) was most of fitting a large model.
QRectF cTQScene::elementsRect(const QList<cTQNetworkElement *> &only) const
{
    constexpr double Margin = 20.0;
    QRectF covered;
    const auto cover = [this, &covered](QGraphicsItem *item) {
        if (item->scene() != this)
            return;
        if (auto *link = qgraphicsitem_cast<cTQLink *>(item))
            covered |= link->mapRectToScene(link->route().boundingRect());
        else if (cTQNode *node = cTQNode::fromItem(item))
            covered |= node->mapRectToScene(node->outline().boundingRect());
    };
    if (only.isEmpty()) {
        for (QGraphicsItem *item : items())
            if (dynamic_cast<cTQNetworkElement *>(item))
                cover(item);
    } else {
        for (cTQNetworkElement *element : only)
            cover(element);
    }
    return covered.isNull() ? covered : covered.adjusted(-Margin, -Margin, Margin, Margin);
}

// Only the dots are drawn; the background brush is never painted. A view that keeps its
// background in a pixmap paints into that without its own hints: the dots are smoothed here.
void cTQScene::drawBackground(QPainter *painter, const QRectF &rect)
{
    if (!m_gridShown)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(GridColour);
    const int left = firstGridLine(rect.left());
    const int top = firstGridLine(rect.top());
    for (int x = left; x < rect.right(); x += GridStep)
        for (int y = top; y < rect.bottom(); y += GridStep)
            painter->drawPoint(x, y);
    painter->restore();
}

void cTQScene::drawForeground(QPainter *painter, const QRectF &rect)
{
    for (QGraphicsItem *item : items(rect, Qt::IntersectsItemBoundingRect, Qt::AscendingOrder)) {
        const cTQNode *node = cTQNode::fromItem(item);
        if (!node || !node->isVisible())
            continue;
        painter->save();
        painter->setTransform(node->sceneTransform(), true);
        node->paintLabel(*painter);
        painter->restore();
    }
}

void cTQScene::helpEvent(QGraphicsSceneHelpEvent *event)
{
    const cTQNode *node = firstNode(items(event->scenePos()));
    if (!node) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(event->screenPos(), node->toolTipText());
    event->accept();
}

// Links take no mouse buttons themselves, so a press on one selects it here. Shift adds to
// and removes from the selection as Ctrl does.
void cTQScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept(); // nor does the view start a rubber band for it
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier)
        event->setModifiers(event->modifiers() | Qt::ControlModifier);
    const bool toggles = event->modifiers() & Qt::ControlModifier;
    QGraphicsScene::mousePressEvent(event);
    const QList<QGraphicsItem *> under = items(event->scenePos());
    auto *marker = under.isEmpty() ? nullptr : qgraphicsitem_cast<tLinkCP *>(under.first());
    m_pressedLinkEnd = marker ? QString::fromStdString(marker->link()->GetName()) : QString();
    m_pressedStart = marker && marker->isStart();
    if (cTQNode *node = firstNode(under)) {
        emit itemDoubleClicked(node);
        return;
    }
    if (under.isEmpty())
        return;
    if (auto *link = qgraphicsitem_cast<cTQLink *>(under.first())) {
        event->accept(); // a press on a link starts no rubber band
        link->setSelected(!toggles || !link->isSelected());
        link->setLastPress(event->scenePos());
        emit itemDoubleClicked(link);
    }
}

void cTQScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mouseDoubleClickEvent(event);
    const QList<QGraphicsItem *> under = items(event->scenePos());
    if (under.isEmpty())
        return;
    if (auto *element = dynamic_cast<cTQNetworkElement *>(under.first()))
        emit itemDoubleClicked(element);
}

void cTQScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mouseMoveEvent(event);
    // Exact match: holding a second button as well suspends the marker drag.
    if (event->buttons() == Qt::LeftButton)
        tLinkCP::dragMarker(items(event->scenePos()));
}

void cTQScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // The item toggles its selection on the release, so Shift must read as Ctrl there too.
    if (event->modifiers() & Qt::ShiftModifier)
        event->setModifiers(event->modifiers() | Qt::ControlModifier);
    QGraphicsScene::mouseReleaseEvent(event);
    tLinkCP::releaseMarker(items(event->scenePos()));
    emit updateSignal();
}

// Items never see keys; Delete asks for the first selected element to go.
void cTQScene::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    if (event->key() != Qt::Key_Delete)
        return;
    const QList<QGraphicsItem *> selected = selectedItems();
    if (selected.isEmpty())
        return;
    if (auto *element = dynamic_cast<cTQNetworkElement *>(selected.first()))
        emit deletePressed(&element->modelElement());
}

void cTQScene::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    clearSelection();
    event->accept();
}

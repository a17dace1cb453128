#pragma once
// Base of every node item: outline, label, connection points, the selection and run
// highlight, and the grid moves that carry attached link ends along. It is also the engine
// node (cNode, a virtual base shared with the kind's engine class). Owned by the element
// registry; the connection points are child items owned through Qt's item tree.
#include "editor/cTQNetworkElement.h"
#include "editor/cTQShapes.h"
#include "engine/cNode.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>

#include <vector>

class tNodeCP;

class cTQNode
    : public cTQNetworkElement
    , public virtual cNode
{
    Q_OBJECT

public:
    explicit cTQNode(NodeKind kind);
    // Frees the link ends attached to the node, so no marker keeps a point of a dead node.
    ~cTQNode() override;

    // The node rectangle (-30, -20, 60, 40) with room for a label that overflows it.
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    virtual QString labelText() const = 0;
    // The label as drawn: labelText, or more of it where labelText shortens a text that the
    // fitting can show whole.
    virtual QString shownLabel() const { return labelText(); }
    virtual double labelOffsetY() const;
    // Draws the label fitted into the kind's label box, in node coordinates. The scene draws
    // every label above all items, so that links pass beneath them.
    void paintLabel(QPainter &painter) const;
    // Name, kind and full expressions; during a run also the counts.
    QString toolTipText() const;
    void setHighlight(int state) override;
    cNetworkElement &modelElement() override;

    NodeKind nodeKind() const { return m_kind; }
    // A repaint was asked for and the view has not painted the node since.
    bool isRepaintPending() const { return m_repaintRequested; }
    const QPainterPath &outline() const { return m_outline; }
    const std::vector<tNodeCP *> &connectionPoints() const { return m_connectionPoints; }
    tNodeCP *connectionPointByIndex(int index) const;
    // The active connection point if set, otherwise the first one.
    tNodeCP *defaultConnectionPoint() const;
    // The point last validated under a dragged link end.
    tNodeCP *activeConnectionPoint() const { return m_activeConnectionPoint; }
    void setActiveConnectionPoint(tNodeCP *point) { m_activeConnectionPoint = point; }
    QPointF snapToGrid(QPointF pos) const { return ::snapToGrid(pos); }
    // The position-change handling: every link end marker attached to one of the node's
    // points is placed on that point.
    void placeLinkEnds();

    // The node item an item is, or null.
    static cTQNode *fromItem(QGraphicsItem *item);
    // A text of more than 10 characters gets a line break after the 10th; from 20 characters
    // on, everything after the 10th is shown as "...".
    static QString shortenedText(const QString &text);
    // The whole text with a line break after every 10 characters.
    static QString wrappedText(const QString &text);

    // Asks for a repaint once until the next paint: a run changes a count at every event, and
    // one request per frame shows them all.
    void requestRepaint();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    NodeKind m_kind;
    QPainterPath m_outline;
    QPainterPath m_hitShape;
    QColor m_fillColour;
    std::vector<tNodeCP *> m_connectionPoints;
    tNodeCP *m_activeConnectionPoint = nullptr;
    bool m_repaintRequested = false;
};

#pragma once
// A connection point of a node: a practically invisible, hit-testable small circle that link
// ends attach to. A child item of its node, which owns it; it remembers the link end markers
// attached to it (not owned) so that they can be carried along and freed with the node. Drawn
// and hit-tested as an ellipse item without a pen would be, with nothing of one kept per point:
// a large model holds many thousands.
#include "editor/cTQShapes.h"

#include <QGraphicsItem>

#include <vector>

class cTQNode;
class tLinkCP;

class tNodeCP : public QGraphicsItem
{
public:
    enum { Type = UserType + 1 };

    tNodeCP(cTQNode *node, QPointF position, int index, ConnectionSide side);
    ~tNodeCP() override;

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    QPainterPath opaqueArea() const override { return shape(); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    cTQNode *node() const { return m_node; }
    // Position in the node's coordinates; the item itself sits at the node's origin.
    QPointF position() const { return m_position; }
    int index() const { return m_index; }
    ConnectionSide side() const { return m_side; }

    const std::vector<tLinkCP *> &markers() const { return m_markers; }
    // Kept by tLinkCP::attach and tLinkCP::setFree.
    void addMarker(tLinkCP *marker);
    void removeMarker(tLinkCP *marker);
    // Every attached marker becomes free: the node is going away.
    void freeMarkers();

private:
    cTQNode *m_node;
    QPointF m_position;
    int m_index;
    ConnectionSide m_side;
    std::vector<tLinkCP *> m_markers;
};

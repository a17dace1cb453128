#pragma once
// One end marker of a link ("start" or "end"): a small square the user drags onto a node's
// connection point. A child item of its link, which owns it. Attached markers are invisible
// unless selected; a free marker is a visible red or green square. The static operations are
// the link-end dragging the scene runs on mouse move and release.
#include "editor/cTQShapes.h"

#include <QColor>
#include <QGraphicsItem>
#include <QList>
#include <QString>

class cTQLink;
class cTQNode;
class tNodeCP;

class tLinkCP : public QGraphicsItem
{
public:
    enum { Type = UserType + 2 };

    tLinkCP(cTQLink *link, const QString &role);
    ~tLinkCP() override;

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    cTQLink *link() const { return m_link; }
    const QString &role() const { return m_role; }
    bool isStart() const;
    tNodeCP *attachedPoint() const { return m_attachedPoint; }
    QColor colour() const { return m_colour; }
    void setColour(const QColor &colour);
    ConnectionSide side() const { return m_side; }
    void setSide(ConnectionSide side);

    // Sits on the point from now on: takes its side, moves onto it, turns green.
    void attach(tNodeCP *point);
    // No attached point (the model end is the link's business); shown red.
    void setFree();
    // Marker position = node's scene position - link's scene position + the point's position.
    void moveOnto(const tNodeCP &point);

    // Scene mouse move with exactly the left button held, given the items under the cursor
    // (topmost first): colours the marker on top green over a valid target and red
    // elsewhere. False when the topmost item is no end marker.
    static bool dragMarker(const QList<QGraphicsItem *> &items);
    // Scene mouse release (after the base handling): connects the marker on top to the node
    // under it, or frees it over empty canvas, and asks for the link's panel. False when the
    // topmost item is no end marker.
    static bool releaseMarker(const QList<QGraphicsItem *> &items);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    bool canConnectTo(const cTQNode &node) const;
    void drop(cTQNode *target, tNodeCP *point);

    cTQLink *m_link;
    QString m_role;
    tNodeCP *m_attachedPoint = nullptr;
    QColor m_colour{Qt::red};
    ConnectionSide m_side;
};

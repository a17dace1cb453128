#pragma once
// The drawing area: a 5000 x 5000 scene with a dot grid. Turns presses into element-clicked
// notifications, the Delete key into a deletion request, and drives link-end dragging.
// Owned by the main window; user-interface thread.
#include <QGraphicsScene>

class cNetworkElement;
class tLinkCP;
class cTQNetworkElement;

class cTQScene : public QGraphicsScene
{
    Q_OBJECT
public:
    static constexpr double Extent = 5000.0;
    static constexpr int GridStep = 10;

    explicit cTQScene(QObject *parent = nullptr);

    // The link end marker the last left press took, or null (the press moved a node, drew a
    // rubber band or hit nothing). Read after the release to name the edit.
    tLinkCP *pressedLinkEnd() const;
    // The editor elements (nodes, fusion queues, links) among the selected items.
    QList<cTQNetworkElement *> selectedElements() const;
    void selectAllElements();
    // What the elements cover: the node outlines and the link routes, with a margin for the
    // labels and the arrowheads; only the given elements when there are any. Empty without.
    QRectF elementsRect(const QList<cTQNetworkElement *> &only = {}) const;
    // While set, the dot grid is left out (pictures for export).
    void setGridShown(bool shown) { m_gridShown = shown; }

signals:
    // An element was clicked (single left press or double click).
    void itemDoubleClicked(cTQNetworkElement *element);
    // Emitted after every mouse release.
    void updateSignal();
    // Delete was pressed while this element was first in the selection.
    void deletePressed(cNetworkElement *element);

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    // The node labels, above every item: links pass beneath them.
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void helpEvent(QGraphicsSceneHelpEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;

private:
    // By the link's name and the marker's role: the link may be gone when it is asked for.
    QString m_pressedLinkEnd;
    bool m_pressedStart = false;
    bool m_gridShown = true;
};

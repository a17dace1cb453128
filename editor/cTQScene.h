#pragma once
// The drawing area: a 5000 x 5000 scene with a dot grid. Turns presses into element-clicked
// notifications, the Delete key into a deletion request, and drives link-end dragging.
// Owned by the main window; user-interface thread.
#include <QGraphicsScene>

class cNetworkElement;
class cTQNetworkElement;

class cTQScene : public QGraphicsScene
{
    Q_OBJECT
public:
    static constexpr double Extent = 5000.0;
    static constexpr int GridStep = 10;

    explicit cTQScene(QObject *parent = nullptr);

signals:
    // An element was clicked (single left press or double click).
    void itemDoubleClicked(cTQNetworkElement *element);
    // Emitted after every mouse release.
    void updateSignal();
    // Delete was pressed while this element was first in the selection.
    void deletePressed(cNetworkElement *element);

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
};

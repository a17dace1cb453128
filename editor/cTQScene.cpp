#include "editor/cTQScene.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>

namespace {
const QColor GridColour(200, 200, 200);

// First grid line after the edge: truncate toward zero, keep the remainder's sign.
int firstGridLine(double edge)
{
    const int e = static_cast<int>(edge);
    return e - (e % cTQScene::GridStep) + cTQScene::GridStep;
}
} // namespace

cTQScene::cTQScene(QObject *parent) : QGraphicsScene(parent)
{
    setSceneRect(0, 0, Extent, Extent);
}

// Only the dots are drawn; the background brush is never painted.
void cTQScene::drawBackground(QPainter *painter, const QRectF &rect)
{
    painter->save();
    painter->setPen(GridColour);
    const int left = firstGridLine(rect.left());
    const int top = firstGridLine(rect.top());
    for (int x = left; x < rect.right(); x += GridStep)
        for (int y = top; y < rect.bottom(); y += GridStep)
            painter->drawPoint(x, y);
    painter->restore();
}

void cTQScene::keyPressEvent(QKeyEvent *event)
{
    event->accept();
}

void cTQScene::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    clearSelection();
    event->accept();
}

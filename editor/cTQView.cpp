#include "editor/cTQView.h"

#include "editor/cTQElemIcon.h"

#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {
constexpr double ReferenceDpi = 96.0;
}

cTQView::cTQView(QGraphicsScene *scene, QWidget *parent)
    : QGraphicsView(scene, parent)
{
    setAcceptDrops(true);
    setBackgroundBrush(Qt::NoBrush);
    setStyleSheet(QStringLiteral("background: transparent"));
    setRenderHint(QPainter::Antialiasing, true);
    setDragMode(QGraphicsView::RubberBandDrag); // a press on empty canvas draws a selection
    // The dot grid is drawn once into a pixmap and copied from there: a run repaints the
    // elements that change many times a second, and drawing the dots one by one under them
    // cost more than the elements themselves.
    setCacheMode(QGraphicsView::CacheBackground);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_screenFactor = screen->logicalDotsPerInchX() / ReferenceDpi;
}

double cTQView::zoomScale(double zoomValue, double screenFactor)
{
    return zoomValue / 15.0 * (screenFactor * 1.25);
}

void cTQView::applyZoom(double zoomValue)
{
    const QPointF anchored = mapToScene(m_zoomAnchor);
    m_zoomValue = zoomValue;
    const double s = zoomScale(zoomValue, m_screenFactor);
    setTransform(QTransform::fromScale(s, s));
    if (!m_anchored)
        return;
    m_anchored = false;
    const QPoint drift = mapFromScene(anchored) - m_zoomAnchor;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + drift.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() + drift.y());
}

double cTQView::fittingZoom(const QRectF &sceneRect) const
{
    const QSize room = viewport()->size();
    if (sceneRect.isEmpty() || room.isEmpty())
        return m_zoomValue;
    constexpr double Room = 0.96; // pixels round outward: a fit to the last pixel may miss it
    const double s = std::min(room.width() / sceneRect.width(), room.height() / sceneRect.height());
    return Room * s / zoomScale(1.0, m_screenFactor);
}

void cTQView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    const int steps = event->angleDelta().y() / QWheelEvent::DefaultDeltasPerStep;
    if (steps != 0)
        emit zoomWheel(steps, event->position().toPoint());
    event->accept();
}

// Drops from the palette are taken as proposed (Copy), so the icons stay in the palette.
bool cTQView::acceptPalettePayload(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(cTQElemIcon::MimeType))
        return false;
    if (event->source() == this) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
    return true;
}

void cTQView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!acceptPalettePayload(event))
        event->ignore();
}

void cTQView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!acceptPalettePayload(event))
        event->ignore();
}

void cTQView::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(cTQElemIcon::MimeType)) {
        event->ignore();
        return;
    }
    const QString tool =
        cTQElemIcon::toolFromPayload(event->mimeData()->data(cTQElemIcon::MimeType));
    emit elemDropped(tool, event->position().toPoint());
    acceptPalettePayload(event);
}

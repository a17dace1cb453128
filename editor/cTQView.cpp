#include "editor/cTQView.h"

#include "editor/cTQElemIcon.h"

#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>

namespace {
constexpr double ReferenceDpi = 96.0;
}

cTQView::cTQView(QGraphicsScene *scene, QWidget *parent) : QGraphicsView(scene, parent)
{
    setAcceptDrops(true);
    setBackgroundBrush(Qt::NoBrush);
    setStyleSheet(QStringLiteral("background: transparent"));
    setRenderHint(QPainter::Antialiasing, true);
    // The dot grid is drawn once into a pixmap and copied from there: a run repaints the
    // elements that change many times a second, and drawing the dots one by one under them
    // cost more than the elements themselves.
    setCacheMode(QGraphicsView::CacheBackground);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_screenFactor = screen->logicalDotsPerInchX() / ReferenceDpi;
}

double cTQView::zoomScale(int zoomValue, double screenFactor)
{
    return zoomValue / 15.0 * (screenFactor * 1.25);
}

void cTQView::applyZoom(int zoomValue)
{
    const double s = zoomScale(zoomValue, m_screenFactor);
    setTransform(QTransform::fromScale(s, s));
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
    const QString tool = cTQElemIcon::toolFromPayload(event->mimeData()->data(cTQElemIcon::MimeType));
    emit elemDropped(tool, event->position().toPoint());
    acceptPalettePayload(event);
}

/*
 * Shows a tool's picture and lets the user drag it, with the tool name serialized as the payload.
 * A mouse press runs the whole drag, and the resulting drop action decides whether the icon closes
 * or gets its picture back.
 */
#include "editor/cTQElemIcon.h"

#include <QDataStream>
#include <QDrag>
#include <QIODevice>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr QSize IconSize(76, 51);
constexpr QPoint DragHotSpot(50, 40);
}

const QString cTQElemIcon::MimeType = QStringLiteral("netWorkElement");

cTQElemIcon::cTQElemIcon(const QString &toolName, QWidget *parent)
    : QLabel(parent), m_toolName(toolName)
{
    resize(IconSize);
    setPixmap(QPixmap(QStringLiteral(":/tfApp/images/") + toolName + QStringLiteral("Icon.png")));
    // Makes the close() after a move delete the icon as well.
    setAttribute(Qt::WA_DeleteOnClose);
}

QMimeData *cTQElemIcon::makePayload(const QString &toolName)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream << toolName;
    auto *mime = new QMimeData;
    mime->setData(MimeType, data);
    return mime;
}

QString cTQElemIcon::toolFromPayload(const QByteArray &data)
{
    // Mirrors makePayload, which writes one QString; empty data yields an empty name.
    QDataStream stream(data);
    QString tool;
    stream >> tool;
    return tool;
}

QPixmap cTQElemIcon::dimmed(const QPixmap &pixmap)
{
    QPixmap copy = pixmap;
    QPainter painter(&copy);
    painter.fillRect(copy.rect(), QColor(127, 127, 127, 127));
    return copy;
}

void cTQElemIcon::mousePressEvent(QMouseEvent *)
{
    const QPixmap picture = pixmap();
    auto *drag = new QDrag(this);
    drag->setMimeData(makePayload(m_toolName));
    drag->setPixmap(picture);
    drag->setHotSpot(DragHotSpot);
    setPixmap(dimmed(picture));
    // exec() returns only when the drag has ended. A move removes the icon; a copy, the default,
    // or a cancelled drag restores the undimmed picture.
    if (drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction) == Qt::MoveAction) {
        close();
    } else {
        show();
        setPixmap(picture);
    }
}

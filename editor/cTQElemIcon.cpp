/*
 * Shows a palette picture that can be dragged out as a tool name. A mouse press packs the name
 * with makePayload, dims the picture and runs the drag to its end; the receiver gets the name back
 * with toolFromPayload. The drop's result then decides whether the icon closes or gets its picture
 * back.
 */
#include "editor/cTQElemIcon.h"

#include <QDataStream>
#include <QDrag>
#include <QIODevice>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <map>

namespace {
constexpr QSize IconSize(76, 51);
constexpr QPoint DragHotSpot(50, 40);
} // namespace

const QString cTQElemIcon::MimeType = QStringLiteral("netWorkElement");

cTQElemIcon::cTQElemIcon(const QString &toolName, QWidget *parent)
    : QLabel(parent)
    , m_toolName(toolName)
{
    resize(IconSize);
    setPixmap(QPixmap(QStringLiteral(":/tfApp/images/") + toolName + QStringLiteral("Icon.png")));
    setAttribute(Qt::WA_DeleteOnClose);
    setToolTip(describeTool(toolName));
}

QString cTQElemIcon::describeTool(const QString &toolName)
{
    // The map is built once and holds untranslated literals. QT_TR_NOOP only marks them for
    // translation; tr runs at each lookup, so the language in force at that moment applies.
    static const std::map<QString, const char *> tips = {
        {QStringLiteral("Combi"),
         QT_TR_NOOP(
             "Combi: an activity that starts when the queues before it can supply all it draws")},
        {QStringLiteral("NormalAct"),
         QT_TR_NOOP("Normal: an activity that starts as soon as work is released to it")},
        {QStringLiteral("Queue"),
         QT_TR_NOOP("Queue: where idle resources wait until an activity draws them")},
        {QStringLiteral("FusionQueue"),
         QT_TR_NOOP("Fusion queue: a queue of the model shown a second time elsewhere")},
        {QStringLiteral("Link"),
         QT_TR_NOOP("Link: draws, releases or routes resources; drag its two ends onto nodes")},
        {QStringLiteral("Fork"),
         QT_TR_NOOP("Fork: sends each release wave along one of its links, chosen by strength")},
        {QStringLiteral("Dynafork"),
         QT_TR_NOOP(
             "Dynafork: sends each single resource along one of its links, chosen by strength")},
        {QStringLiteral("Assembler"),
         QT_TR_NOOP("Assembler: packs the resources that arrive into a compound resource")},
        {QStringLiteral("Disassembler"),
         QT_TR_NOOP("Disassembler: unpacks a compound resource into its parts")},
        {QStringLiteral("Consolidator"),
         QT_TR_NOOP(
             "Consolidator: gathers what arrives until its condition holds, then passes it on")}};
    // An unknown tool name gives an empty string, which means no tooltip.
    const auto found = tips.find(toolName);
    return found == tips.end() ? QString() : tr(found->second);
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

// Must read exactly what makePayload writes: one QString in the default stream version. Empty data
// yields an empty name.
QString cTQElemIcon::toolFromPayload(const QByteArray &data)
{
    QDataStream stream(data);
    QString tool;
    stream >> tool;
    return tool;
}

// Painting detaches the copy, so the caller's pixmap keeps its colours. The half-transparent grey
// pulls each channel about halfway to 127: an opaque white 255 ends near 191.
QPixmap cTQElemIcon::dimmed(const QPixmap &pixmap)
{
    QPixmap copy = pixmap;
    QPainter painter(&copy);
    painter.fillRect(copy.rect(), QColor(127, 127, 127, 127));
    return copy;
}

void cTQElemIcon::mousePressEvent(QMouseEvent *)
{
    // Kept before dimming, because it is both the drag's picture and what is restored afterwards.
    const QPixmap picture = pixmap();
    auto *drag = new QDrag(this);
    drag->setMimeData(makePayload(m_toolName));
    drag->setPixmap(picture);
    drag->setHotSpot(DragHotSpot);
    setPixmap(dimmed(picture));
    // exec returns only when the drag is over. Copy is the default action, so the icon goes away
    // only if the target answers with a move; close then also deletes it, through
    // WA_DeleteOnClose. A copy or a cancelled drag restores the picture.
    if (drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction) == Qt::MoveAction) {
        close();
    } else {
        show();
        setPixmap(picture);
    }
}

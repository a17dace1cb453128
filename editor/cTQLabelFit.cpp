/*
 * Chooses font size and lines so that a label fits a given box. fitLabel tries whole sizes
 * downwards and cuts text only when the smallest one still fails; nodeLabelBox gives the box for
 * each kind.
 */
#include "editor/cTQLabelFit.h"

#include <QFontMetricsF>

#include <algorithm>

namespace {
constexpr int SmallestReadable = 6;
const QChar Ellipsis(0x2026);

bool fits(const QStringList &lines, const QFontMetricsF &metrics, const QSizeF &room)
{
    if (lines.size() * metrics.height() > room.height())
        return false;
    return std::all_of(lines.begin(), lines.end(), [&](const QString &line) {
        return metrics.horizontalAdvance(line) <= room.width();
    });
}
} // namespace

tFittedLabel fitLabel(const QString &text, const QSizeF &room, const QString &family, int pointSize)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    QFont font(family);
    // A chosen size below 6 is its own minimum: with 4, only 4 is tried.
    const int smallest = std::min(pointSize, SmallestReadable);
    for (int size = pointSize; size >= smallest; --size) {
        font.setPointSize(size);
        if (fits(lines, QFontMetricsF(font), room))
            return {font, lines, false};
    }
    font.setPointSize(smallest);
    const QFontMetricsF metrics(font);
    // Whole lines that fit, but at least one: a room 38 high with lines of 10 shows 3. As split
    // yields at least one line, kept is never empty and last() is valid.
    const int shown = std::max(1, int(room.height() / metrics.height()));
    QStringList kept;
    for (int i = 0; i < std::min(shown, int(lines.size())); ++i)
        kept << metrics.elidedText(lines[i], Qt::ElideRight, room.width());
    // Dropped lines must be visible as such, so the last kept line gets an ellipsis unless eliding
    // already gave it one.
    if (lines.size() > shown && !kept.last().endsWith(Ellipsis)) {
        const QString more = kept.last() + Ellipsis; // the lines below it are left out
        kept.last() = metrics.horizontalAdvance(more) <= room.width()
                          ? more
                          : metrics.elidedText(more, Qt::ElideRight, room.width());
    }
    return {font, kept, true};
}

QRectF nodeLabelBox(NodeKind kind)
{
    switch (kind) {
    case NodeKind::Queue:
    case NodeKind::FusionQueue: return QRectF(-19, -15, 38, 30); // inside the circle of radius 20
    case NodeKind::Assembler:
    case NodeKind::Disassembler:
    case NodeKind::Fork:
    // The box ends at y = -11, one unit above the circle's top at -10.
    case NodeKind::Dynafork: return QRectF(-30, -28, 60, 17); // above the circle of radius 10
    default: return QRectF(-28, -19, 56, 38);
    }
}

/*
 * Draws the palette icons, tool bar pictures and application icon as vector shapes on a painter
 * supplied by the caller. Palette icons reuse the editor's node outlines, scaled about a common
 * centre, with a caption added in unscaled pixels. Tool bar pictures are chosen by name and built
 * from small helpers, some of them layered, so the drawing order matters. Apart from the scaled
 * part of a palette icon, painter state is not restored, and callers get back a changed pen, brush
 * or font.
 */
#include "icongen/cIconPainter.h"

#include "editor/cTQShapes.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace {

// A 60 x 40 outline becomes 48 x 32 pixels; centred at y 19 it spans 3 to 35, which leaves a gap
// above the caption at 38.
constexpr double PaletteScale = 0.8;     // node outline (60 x 40) to icon pixels
// Gives 30 x 30 pixels, spanning y 4 to 34 around the same centre.
constexpr double SmallNodeScale = 1.5;   // the 20 x 20 auxiliary nodes, drawn larger to read
constexpr double PaletteOutlineY = 19.0; // centre of the outline in the icon
constexpr int CaptionTop = 38;
constexpr int CaptionPixelSize = 9;

const QColor Ink(40, 40, 40);

// Caption shown under the outline; the tool names themselves are the resource names.
QString captionOf(const QString &tool)
{
    if (tool == QLatin1String("NormalAct"))
        return QStringLiteral("Normal");
    if (tool == QLatin1String("FusionQueue"))
        return QStringLiteral("Fusion Queue");
    return tool;
}

// A link as the editor draws it: an orthogonal route with rounded corners and an arrowhead.
void paintLinkArrow(QPainter &p)
{
    QPainterPath route;
    route.moveTo(-28, -15);
    // Rounds the corner from (-10, -15) to (0, -5). The next arc starts at (0, 5), so arcTo itself
    // adds the vertical piece between them, and it ends at (10, 15).
    route.arcTo(-20, -15, 20, 20, 90, -90);
    route.arcTo(0, -5, 20, 20, 180, 90);
    // Stops one unit inside the arrowhead, whose base is at x 21, so no gap shows between line and
    // head.
    route.lineTo(22, 15);
    p.setPen(QPen(Ink, 1.5));
    // The route is open, but drawPath would still fill it with whatever brush was set.
    p.setBrush(Qt::NoBrush);
    p.drawPath(route);
    QPainterPath head;
    head.moveTo(30, 15);
    head.lineTo(21, 10);
    head.lineTo(21, 20);
    head.closeSubpath();
    p.fillPath(head, Ink);
}

NodeKind kindOf(const QString &tool)
{
    static const QHash<QString, NodeKind> kinds = {
        {QStringLiteral("Combi"), NodeKind::Combi},
        {QStringLiteral("NormalAct"), NodeKind::Normal},
        {QStringLiteral("Consolidator"), NodeKind::Consolidator},
        {QStringLiteral("Queue"), NodeKind::Queue},
        {QStringLiteral("FusionQueue"), NodeKind::FusionQueue},
        {QStringLiteral("Assembler"), NodeKind::Assembler},
        {QStringLiteral("Disassembler"), NodeKind::Disassembler},
        {QStringLiteral("Fork"), NodeKind::Fork},
        {QStringLiteral("Dynafork"), NodeKind::Dynafork}};
    // Names outside the table get the Normal outline. Link is not in the table, so
    // PaintPaletteIcon has to handle it before coming here.
    return kinds.value(tool, NodeKind::Normal);
}

// The pen is thinner for the small nodes, which are drawn at a larger scale.
void paintNode(QPainter &p, const QString &tool, double scale)
{
    paintNodeOutline(p, kindOf(tool), QPen(Ink, 1.2 / scale));
}

void paintCaption(QPainter &p, const QString &tool)
{
    QFont font;
    // A pixel size, unlike a point size, does not depend on the device's resolution, so the
    // caption keeps its proportion to the icon.
    font.setPixelSize(CaptionPixelSize);
    p.setFont(font);
    p.setPen(Ink);
    const QRect area(0, CaptionTop, cIconPainter::PaletteSize.width(),
                     cIconPainter::PaletteSize.height() - CaptionTop);
    p.drawText(area, Qt::AlignCenter, captionOf(tool));
}

// Tool bar pictures, drawn on a 32 x 32 canvas.
void paintPage(QPainter &p)
{
    QPainterPath page;
    page.moveTo(7, 3);
    page.lineTo(19, 3);
    page.lineTo(25, 9);
    page.lineTo(25, 29);
    page.lineTo(7, 29);
    page.closeSubpath();
    p.setPen(QPen(QColor(90, 90, 90), 1.2));
    p.setBrush(Qt::white);
    p.drawPath(page);
    // The folded corner: its two inner edges meet at (19, 9), and the page outline already
    // supplies the slanted one.
    p.drawPolyline(QPolygonF({QPointF(19, 3), QPointF(19, 9), QPointF(25, 9)}));
}

void paintFolder(QPainter &p)
{
    p.setPen(QPen(QColor(150, 110, 20), 1.2));
    p.setBrush(QColor(240, 200, 90));
    p.drawPolygon(QPolygonF({QPointF(3, 8), QPointF(12, 8), QPointF(14, 11), QPointF(27, 11),
                             QPointF(27, 26), QPointF(3, 26)}));
    // The front flap comes second to cover the back. Both share the bottom corners (3, 26) and
    // (27, 26), while the flap's top edge is shifted right to look open.
    p.setBrush(QColor(250, 220, 120));
    p.drawPolygon(QPolygonF({QPointF(6, 15), QPointF(30, 15), QPointF(27, 26), QPointF(3, 26)}));
}

void paintDisk(QPainter &p)
{
    p.setPen(QPen(QColor(20, 50, 110), 1.2));
    p.setBrush(QColor(60, 110, 190));
    p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
    // The white shutter and the grey label are painted over the body, so they must follow it.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 4, 14, 9));
    p.setBrush(QColor(200, 210, 230));
    p.drawRect(QRectF(8, 18, 16, 10));
}

void paintPencil(QPainter &p)
{
    p.setPen(QPen(QColor(120, 60, 0), 1.0));
    p.setBrush(QColor(250, 170, 40));
    // Reaches from the upper right to a tip at (16, 28); for "saveas" it is drawn after the disk
    // and lies on top of it.
    p.drawPolygon(QPolygonF(
        {QPointF(29, 13), QPointF(31, 15), QPointF(19, 27), QPointF(16, 28), QPointF(17, 25)}));
}

void paintPlay(QPainter &p)
{
    p.setPen(QPen(QColor(20, 110, 40), 1.2));
    p.setBrush(QColor(50, 170, 70));
    p.drawPolygon(QPolygonF({QPointF(8, 5), QPointF(27, 16), QPointF(8, 27)}));
}

void paintPause(QPainter &p)
{
    p.setPen(QPen(QColor(150, 90, 0), 1.2));
    p.setBrush(QColor(240, 160, 30));
    // The bars cover x 7 to 13 and 19 to 25, symmetrical about the canvas centre at 16.
    p.drawRoundedRect(QRectF(7, 5, 6, 22), 1.5, 1.5);
    p.drawRoundedRect(QRectF(19, 5, 6, 22), 1.5, 1.5);
}

void paintStop(QPainter &p)
{
    p.setPen(QPen(QColor(140, 20, 20), 1.2));
    p.setBrush(QColor(210, 50, 50));
    p.drawRoundedRect(QRectF(6, 6, 20, 20), 2.5, 2.5);
}

// Resources: a small stack of coloured units, as resources wait in a queue.
void paintResources(QPainter &p)
{
    const QColor colours[] = {QColor(60, 110, 190), QColor(50, 170, 70), QColor(240, 160, 30)};
    const QPointF centres[] = {QPointF(10, 22), QPointF(22, 22), QPointF(16, 11)};
    p.setPen(QPen(QColor(50, 50, 50), 1.0));
    // The same index picks colour and centre, so both arrays need three entries. Centres are about
    // 12 units apart and the radius is 6.5, so the units overlap slightly and the upper one, drawn
    // last, lies in front.
    for (int i = 0; i < 3; ++i) {
        p.setBrush(colours[i]);
        p.drawEllipse(centres[i], 6.5, 6.5);
    }
}

void paintCode(QPainter &p)
{
    paintPage(p);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(60, 110, 190));
    // The text area starts at y 9, just below the page's folded corner.
    p.drawText(QRectF(7, 9, 18, 18), Qt::AlignCenter, QStringLiteral("{}"));
}

} // namespace

// These strings are also the keys that kindOf, captionOf and PaintPaletteIcon compare exactly, so
// a new or renamed tool must be changed in all of them.
QStringList cIconPainter::ToolNames()
{
    return {QStringLiteral("Combi"),        QStringLiteral("NormalAct"),
            QStringLiteral("Queue"),        QStringLiteral("FusionQueue"),
            QStringLiteral("Link"),         QStringLiteral("Fork"),
            QStringLiteral("Dynafork"),     QStringLiteral("Assembler"),
            QStringLiteral("Disassembler"), QStringLiteral("Consolidator")};
}

// Each name here has a branch in PaintToolBarIcon, and a new one needs its own, since a name
// without a branch draws nothing.
QStringList cIconPainter::ToolBarIconNames()
{
    return {QStringLiteral("new"),    QStringLiteral("open"), QStringLiteral("save"),
            QStringLiteral("saveas"), QStringLiteral("play"), QStringLiteral("pause"),
            QStringLiteral("stop"),   QStringLiteral("res"),  QStringLiteral("code")};
}

void cIconPainter::PaintPaletteIcon(QPainter &painter, const QString &tool)
{
    painter.save();
    // Translating before scaling keeps this offset in icon pixels and makes the outline's centre
    // the origin that the scale works around.
    painter.translate(PaletteSize.width() / 2.0, PaletteOutlineY);
    const bool small = tool == QLatin1String("Fork") || tool == QLatin1String("Dynafork") ||
                       tool == QLatin1String("Assembler") || tool == QLatin1String("Disassembler");
    const double scale = small ? SmallNodeScale : PaletteScale;
    painter.scale(scale, scale);
    if (tool == QLatin1String("Link"))
        paintLinkArrow(painter);
    else
        paintNode(painter, tool, scale);
    painter.restore();
    // Follows the restore because the caption's rectangle is in icon pixels; under the scale above
    // it would be moved and resized.
    paintCaption(painter, tool);
}

void cIconPainter::PaintToolBarIcon(QPainter &painter, const QString &name)
{
    if (name == QLatin1String("new")) {
        paintPage(painter);
    } else if (name == QLatin1String("open")) {
        paintFolder(painter);
    } else if (name == QLatin1String("save")) {
        paintDisk(painter);
    } else if (name == QLatin1String("saveas")) {
        paintDisk(painter);
        paintPencil(painter);
    } else if (name == QLatin1String("play")) {
        paintPlay(painter);
    } else if (name == QLatin1String("pause")) {
        paintPause(painter);
    } else if (name == QLatin1String("stop")) {
        paintStop(painter);
    } else if (name == QLatin1String("res")) {
        paintResources(painter);
    } else if (name == QLatin1String("code")) {
        paintCode(painter);
    }
}

// A queue feeding a Combi on a blue tile: the two shapes every model starts from.
void cIconPainter::PaintAppIcon(QPainter &painter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 86, 179));
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    painter.setPen(QPen(Qt::white, 3));
    painter.setBrush(Qt::NoBrush);
    // The circle's right edge is at 19 + 11 = 30, where the connecting line starts; the line ends
    // at 38, the left edge of the Combi.
    painter.drawEllipse(QPointF(19, 32), 11, 11);
    painter.drawLine(QPointF(30, 32), QPointF(38, 32));
    painter.drawPolygon(QPolygonF(
        {QPointF(38, 22), QPointF(43, 17), QPointF(57, 17), QPointF(57, 47), QPointF(38, 47)}));
}

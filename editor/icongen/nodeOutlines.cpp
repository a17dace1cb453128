/*
 * Maps a tool name to the outline of its node as a painter path, centred on the origin with y
 * growing downwards. OutlineFor picks one builder by name and then sets the fill rule for whatever
 * came back, so the builders need not do so. A name without a branch, such as "Link", yields an
 * empty path.
 */
#include "icongen/nodeOutlines.h"

#include <QFont>
#include <QPolygonF>

#include <cmath>

namespace {

const QRectF QueueCircle(-20, -20, 40, 40);
const QRectF SmallCircle(-10, -10, 20, 20);

QPainterPath combi()
{
    QPainterPath path;
    // The first point is repeated at the end because addPolygon does not close the shape itself.
    path.addPolygon(QPolygonF({QPointF(-30, 20), QPointF(-30, -10), QPointF(-20, -20),
                               QPointF(30, -20), QPointF(30, 20), QPointF(-30, 20)}));
    return path;
}

QPainterPath normal()
{
    QPainterPath path;
    path.addPolygon(QPolygonF({QPointF(-30, 20), QPointF(-30, -20), QPointF(30, -20),
                               QPointF(30, 20), QPointF(-30, 20)}));
    return path;
}

QPainterPath consolidator()
{
    QPainterPath path;
    path.moveTo(30, 20);
    path.lineTo(30, -20);
    path.lineTo(-10, -20);
    // Half circle around (-10, 0), from the top over the left to (-10, 20).
    path.arcTo(QRectF(-30, -20, 40, 40), 90, 180);
    path.lineTo(30, 20);
    return path;
}

QPainterPath queue()
{
    QPainterPath path;
    path.moveTo(10, 10);
    // Together the arcs make a full circle from -45 degrees back to itself. The lines before and
    // after join into a tail from (10, 10) to (20, 20).
    for (double start : {-45.0, 45.0, 135.0, 225.0})
        path.arcTo(QueueCircle, start, 90);
    path.lineTo(20, 20);
    return path;
}

QPainterPath lettered(const QString &letter)
{
    QPainterPath path;
    path.moveTo(10, 0);
    path.arcTo(SmallCircle, 0, 360);
    path.addText(QPointF(-3, 3), QFont(), letter);
    return path;
}

QPainterPath forkOutline()
{
    // About 8.66, so (5, y) coincides with the first arc's start at -60 degrees and the triangle's
    // corners meet the circle.
    const double y = 10 * std::sin(1.04719755);
    QPainterPath path;
    path.moveTo(5, y);
    for (double start : {-60.0, 60.0, 180.0})
        path.arcTo(SmallCircle, start, 120);
    path.lineTo(5, -y);
    path.lineTo(-10, 0);
    path.lineTo(5, y);
    return path;
}

QPainterPath dynafork()
{
    QPainterPath path;
    path.moveTo(-10, 0);
    path.lineTo(10, 0);
    const double arcs[][2] = {{0, 22.5}, {22.5, 22.5}, {45, 270}, {315, 22.5}, {337.5, 22.5}};
    bool first = true;
    for (const auto &arc : arcs) {
        // The path already stands at (10, 0), where the first arc begins. Each later arc is
        // reached from (-10, 0), which draws one more line of the fan.
        if (!first)
            path.lineTo(-10, 0);
        path.arcTo(SmallCircle, arc[0], arc[1]);
        first = false;
    }
    return path;
}

} // namespace

QPainterPath nodeOutlines::OutlineFor(const QString &tool)
{
    QPainterPath path;
    if (tool == QLatin1String("Combi"))
        path = combi();
    else if (tool == QLatin1String("NormalAct"))
        path = normal();
    else if (tool == QLatin1String("Consolidator"))
        path = consolidator();
    else if (tool == QLatin1String("Queue") || tool == QLatin1String("FusionQueue"))
        path = queue();
    else if (tool == QLatin1String("Assembler"))
        path = lettered(QStringLiteral("A"));
    else if (tool == QLatin1String("Disassembler"))
        path = lettered(QStringLiteral("D"));
    else if (tool == QLatin1String("Fork"))
        path = forkOutline();
    else if (tool == QLatin1String("Dynafork"))
        path = dynafork();
    // Keeps areas enclosed twice filled, such as the fork's triangle.
    path.setFillRule(Qt::WindingFill);
    return path;
}

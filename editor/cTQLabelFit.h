#pragma once
// Fitting a node's label into its box: the text size falls from the chosen one until every
// line fits, and below the smallest readable size the lines are cut with an ellipsis (the
// tooltip then has the whole text). Plain functions, measured without a scene.
#include "editor/cTQShapes.h"

#include <QFont>
#include <QRectF>
#include <QStringList>

struct tFittedLabel
{
    QFont font;
    QStringList lines;
    bool cut = false;
};

// Never larger than the chosen size, never smaller than the smallest readable one (unless the
// chosen size is smaller still).
tFittedLabel fitLabel(const QString &text, const QSizeF &room, const QString &family,
                      int pointSize);
// Where a kind's label goes, in node coordinates: inside the outline, or above the small
// round nodes, which have no room inside.
QRectF nodeLabelBox(NodeKind kind);

#pragma once
// Node outlines for the palette pictures, in node item coordinates (-30, -20, 60, 40).
#include <QPainterPath>
#include <QString>

namespace nodeOutlines {
// The outline of the node a palette tool creates; empty for tools without a node.
QPainterPath OutlineFor(const QString &tool);
} // namespace nodeOutlines

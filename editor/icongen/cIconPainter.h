#pragma once
// Paints the program's images: palette icons (a node outline above the tool's caption), tool bar
// icons and the application icon. Used by the build-time generator only; stateless.
#include <QSize>
#include <QStringList>

class QPainter;

class cIconPainter
{
public:
    static constexpr QSize PaletteSize{76, 51};
    static constexpr QSize ToolBarSize{32, 32};
    static constexpr QSize AppIconSize{64, 64};

    // The palette's tool names, in palette order.
    static QStringList ToolNames();
    // Base names (without ".png") of the tool bar icons.
    static QStringList ToolBarIconNames();

    static void PaintPaletteIcon(QPainter &painter, const QString &tool);
    static void PaintToolBarIcon(QPainter &painter, const QString &name);
    static void PaintAppIcon(QPainter &painter);
};

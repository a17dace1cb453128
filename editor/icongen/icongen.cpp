// Build-time painter of the compiled-in images: the ten palette icons (tool name + "Icon.png",
// 76 x 51), the tool bar icons and the application icon. Run as
//   tallyflow_icongen OUTPUT_DIR
// under the offscreen platform; writes every image into OUTPUT_DIR/images.
#include "icongen/cIconPainter.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <cstdio>
#include <functional>

namespace {

// Reports a failure on stderr and returns false, leaving the caller to decide whether to go on.
bool writeImage(const QImage &image, const QString &path, const char *format)
{
    QImageWriter writer(path, format);
    if (writer.write(image))
        return true;
    std::fprintf(stderr, "icongen: cannot write %s: %s\n", qPrintable(path),
                 qPrintable(writer.errorString()));
    return false;
}

QImage paintImage(QSize size, const std::function<void(QPainter &)> &paint)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so without this the unpainted areas would contain
    // garbage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paint(painter);
    // Ends painting before the image is handed back, so no painter is still active on it.
    painter.end();
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    // Must exist before any painting, because Qt needs the application object to use fonts.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tallyflow_icongen OUTPUT_DIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/images/");
    // mkpath also succeeds when the directory already exists, so repeated runs work.
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "icongen: cannot create %s\n", qPrintable(dir));
        return 1;
    }
    bool ok = true;
    for (const QString &tool : cIconPainter::ToolNames()) {
        const QImage image = paintImage(cIconPainter::PaletteSize, [&](QPainter &p) {
            cIconPainter::PaintPaletteIcon(p, tool);
        });
        // The write stands on the left of && so that it runs even after an earlier failure. One
        // bad image therefore still lets the others be written, but the result stays false.
        ok = writeImage(image, dir + tool + QStringLiteral("Icon.png"), "png") && ok;
    }
    for (const QString &name : cIconPainter::ToolBarIconNames()) {
        const QImage image = paintImage(cIconPainter::ToolBarSize, [&](QPainter &p) {
            cIconPainter::PaintToolBarIcon(p, name);
        });
        ok = writeImage(image, dir + name + QStringLiteral(".png"), "png") && ok;
    }
    const QImage appIcon = paintImage(cIconPainter::AppIconSize, &cIconPainter::PaintAppIcon);
    ok = writeImage(appIcon, dir + QStringLiteral("App.ico"), "ico") && ok;
    // Exit status: 0 when every image was written, 1 for a directory or write failure, 2 for a
    // missing argument.
    return ok ? 0 : 1;
}

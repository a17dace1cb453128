// Program entry: a new untitled model, a model file given as the first argument, or remote
// mode ("--from-python").
#include "app/tfApp.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

#include <cstdio>

namespace {

QPalette fixedPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(240, 240, 240));
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Base, QColor(255, 255, 255));
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Button, QColor(200, 200, 200));
    palette.setColor(QPalette::ButtonText, Qt::black);
    return palette;
}

// No display and no platform chosen: the program runs the model without a window.
bool isHeadless()
{
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char *argv[])
{
    Q_INIT_RESOURCE(tallyflow_images);
    if (isHeadless()) {
        std::puts("TALLYFLOW 1.0.0: no display; headless runs of a model follow with the "
                  "model language.");
        return 0;
    }
    QApplication app(argc, argv);
    tfApp window;
    window.setWindowIcon(QIcon(QStringLiteral(":/tfApp/images/App.ico")));
    window.setGeometry(100, 100, 800, 500);
    window.showMaximized();
    // setStyle does not take the style; the application outlives the window and deletes it.
    QStyle *style = QStyleFactory::create(QStringLiteral("Fusion"));
    if (style)
        style->setParent(&app);
    window.setStyle(style);
    window.setPalette(fixedPalette());

    const QStringList args = app.arguments().mid(1);
    if (!args.isEmpty() && args.first() == QLatin1String("--from-python"))
        QTimer::singleShot(0, &window, &tfApp::startPythonReceiver);
    else if (!args.isEmpty())
        window.loadModel(args.first());
    return app.exec();
}

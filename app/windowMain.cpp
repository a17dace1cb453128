// The window program (tallyflow executes it for these forms): a new untitled model, a model
// file given as the first argument, or remote mode ("--from-python"). Without a display a
// model file given is run and its results are printed instead; remote mode then works on the
// offscreen platform.
#include "app/cBatchOptions.h"
#include "app/cBatchRun.h"
#include "app/cEndSignals.h"
#include "app/cExperimentCommand.h"
#include "app/cHeadlessRun.h"
#include "app/cReportCommand.h"
#include "app/tfApp.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTextStream>
#include <QTimer>

#include <string_view>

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
    return qEnvironmentVariableIsEmpty("DISPLAY") &&
           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
           qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// Without a display a model file is run and its results are printed.
int runWithoutWindow(tfApp &window, const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const cBatchOptions options = cBatchOptions::Parse(args);
    if (const std::optional<int> code = cBatchRun::Refused(options, err))
        return *code;
    window.SetRunLimits(options.limits);
    return cHeadlessRun::Run(window, options.arguments.first(), out, err);
}

} // namespace

int main(int argc, char *argv[])
{
    Q_INIT_RESOURCE(tallyflow_images);
    Q_INIT_RESOURCE(tallyflow_guide);
    if (const std::optional<int> code = cExperimentCommand::Dispatch(argc, argv))
        return *code;
    if (const std::optional<int> code = cReportCommand::Dispatch(argc, argv))
        return *code;
    const bool headless = isHeadless();
    if (headless) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        const bool remote = argc > 1 && std::string_view(argv[1]) == "--from-python";
        if (!remote) // the remote channel's diagnostics go to Qt's debug output, as ever
            cExperimentCommand::SilenceQtMessages();
    }
    QApplication app(argc, argv);
    // setStyle does not take the style; the application outlives the window and deletes it.
    QStyle *style = QStyleFactory::create(QStringLiteral("Fusion"));
    if (style)
        style->setParent(&app);
    tfApp window;
    cEndSignals endSignals;
    QObject::connect(&endSignals, &cEndSignals::endRequested, &window, &tfApp::endOnSignal);
    {
        QTextStream err(stderr);
        cBatchRun::WarnWithoutRunLog(window, err);
    }
    const QStringList args = app.arguments().mid(1);
    const bool remote = !args.isEmpty() && args.first() == QLatin1String("--from-python");
    if (headless && !remote)
        return runWithoutWindow(window, args);

    window.setWindowIcon(QIcon(QStringLiteral(":/tfApp/images/App.ico")));
    window.setGeometry(100, 100, 800, 500);
    window.showMaximized();
    window.setStyle(style);
    window.setPalette(fixedPalette());
    if (remote)
        QTimer::singleShot(0, &window, &tfApp::startPythonReceiver);
    // A recovered model takes the place of one named on the command line.
    else if (!window.offerRecovery() && !args.isEmpty())
        window.loadModel(args.first());
    return app.exec();
}

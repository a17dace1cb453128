/*
 * Runs an experiment from the command line and writes the planner's report of it. Dispatch claims
 * the call when the first argument is "report"; RunReport then parses the arguments, loads the
 * model, runs the experiment, writes the optional outputs and the report, and prints a JSON
 * summary. Each step needs the ones before it, and the first failure ends the run with a message
 * on stderr.
 */
#include "app/cReportCommand.h"

#include "app/cExperimentCommand.h"
#include "app/cExperimentOptions.h"
#include "app/cExperimentRunner.h"
#include "app/cPlannerReport.h"
#include "app/tfApp.h"

#include <QApplication>
#include <QFileInfo>
#include <QJsonDocument>

#include <cstdio>
#include <string>

namespace {

// The exit code for arguments that cannot be used; a failure after parsing gives 1.
constexpr int kUsageError = 2;

void Print(std::FILE *stream, const QString &text)
{
    cExperimentCommand::Print(stream, text);
}

QString Usage()
{
    return cExperimentCommand::Usage();
}

// -o PATH (or --output PATH) among the arguments the experiment's parser left.
std::optional<QString> ReportPath(const QStringList &rest, QString &error)
{
    // When the option is repeated, the last path wins. An empty result always comes with a reason
    // in error.
    std::optional<QString> path;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QString &arg = rest[i];
        if (arg != QLatin1String("-o") && arg != QLatin1String("--output")) {
            error = QStringLiteral("unknown option \"%1\"").arg(arg);
            return std::nullopt;
        }
        if (i + 1 >= rest.size() || rest[i + 1].isEmpty()) {
            error = QStringLiteral("%1 needs a file name").arg(arg);
            return std::nullopt;
        }
        // Steps over the file name as well, so that the loop does not take it for an option.
        path = rest[++i];
    }
    if (!path)
        error = QStringLiteral("-o REPORT.html is required");
    return path;
}

int RunReport(int argc, char *argv[])
{
    // Charts are drawn by widgets, which need a platform but never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while this object is constructed, so the variable above has to
    // be set by now.
    QApplication app(argc, argv);
    // Drops the program name and the word "report".
    const QStringList arguments = app.arguments().mid(2);
    if (cExperimentCommand::PrintedHelp(arguments))
        return 0;
    QString error;
    QStringList rest;
    const std::optional<tExperimentOptions> options =
        cExperimentOptions::Parse(arguments, error, &rest);
    // Skipped when the options did not parse, so that error keeps the parser's reason.
    const std::optional<QString> path = options ? ReportPath(rest, error) : std::nullopt;
    if (!options || !path) {
        Print(stderr, QStringLiteral("tallyflow report: %1\n%2").arg(error, Usage()));
        return kUsageError;
    }
    // The model's structure and planner settings, for the figures.
    tfApp window;
    // The window is never shown; it only holds the model that FromExperiment reads below.
    if (!window.loadModelQuietly(options->model, error)) {
        Print(stderr, QStringLiteral("tallyflow report: %1: %2\n").arg(options->model, error));
        return 1;
    }
    cExperimentRunner runner(*options);
    cExperimentCommand::RunAndWait(runner);
    if (!runner.error().isEmpty()) {
        Print(stderr, QStringLiteral("tallyflow report: %1\n").arg(runner.error()));
        return 1;
    }
    // Written before the report, so these files remain even when the report then fails.
    if (!options->outDir.isEmpty() &&
        !cExperimentCommand::WriteOutputs(options->outDir, runner.results(), error)) {
        Print(stderr, QStringLiteral("tallyflow report: %1\n").arg(error));
        return 1;
    }
    const tPlannerReport report = tPlannerReport::FromExperiment(
        window, runner.results(), QFileInfo(options->model).completeBaseName(),
        QString::number(options->seed));
    if (!report.WriteTo(*path, error)) {
        Print(stderr, QStringLiteral("tallyflow report: %1\n").arg(error));
        return 1;
    }
    // Reached only when the report has been written, so a script reading stdout gets no summary of
    // a failed run.
    Print(stdout, QString::fromUtf8(
                      QJsonDocument(cExperimentCommand::SummaryJson(*options, runner.results()))
                          .toJson(QJsonDocument::Indented)));
    return 0;
}

} // namespace

// Returning nothing leaves the arguments to the caller. The comparison is exact, so "Report" or
// "--report" is not taken.
std::optional<int> cReportCommand::Dispatch(int argc, char *argv[])
{
    if (argc < 2 || std::string(argv[1]) != "report")
        return std::nullopt;
    // Called before RunReport creates the application object, so that it already applies while Qt
    // starts up.
    cExperimentCommand::SilenceQtMessages();
    return RunReport(argc, argv);
}

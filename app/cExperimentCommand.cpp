/*
 * Picks a command from the first argument and returns its exit status, or no value when the caller
 * should carry on. An experiment parses its options, runs with progress on standard error, writes
 * CSV files if a folder was given and prints a JSON summary on standard output. Bad options end
 * with status 2, a failed run or write with 1. The same program also serves as an experiment's
 * worker when started with the worker argument.
 */
#include "app/cExperimentCommand.h"

#include "app/cBatchModel.h"
#include "app/cBatchOptions.h"
#include "app/cExperimentOptions.h"
#include "app/cExperimentRunner.h"
#include "app/cExperimentWorker.h"
#include "remote/cReplicationsDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

constexpr const char *kVersion = "tallyflow 1.0.0";
constexpr int kUsageError = 2;
constexpr int kBarWidth = 30;
constexpr qint64 kTerminalIntervalMs = 100;
constexpr qint64 kLineIntervalMs = 1000;

} // namespace

// The flush makes a progress bar, which has no line end until the last call, appear at once.
void cExperimentCommand::Print(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

QString cExperimentCommand::Usage()
{
    return QStringLiteral(
               "Usage: tallyflow [MODEL.tfnet]\n"
               "       tallyflow --from-python\n"
               "       tallyflow experiment MODEL.tfnet --reps N [options]\n"
               "       tallyflow report MODEL.tfnet --reps N [options] -o REPORT.html|.pdf\n"
               "       tallyflow --help | --version\n"
               "\n"
               "Without arguments the program opens a new model; with a model file it opens it\n"
               "(without a display it runs it and prints its results). --from-python reads\n"
               "remote control commands on standard input.\n"
               "\n"
               "experiment runs N replications of every scenario, several at a time, and\n"
               "prints the statistics as JSON; the model reads its parameters with GET(\"NAME\").\n"
               "report runs the same experiment and also writes the planner's report (production,\n"
               "equipment, unit cost, charts) to the file given with -o, as HTML or PDF.\n"
               "Options:\n") +
           cExperimentOptions::Usage() + QStringLiteral("\nThe headless run:\n") +
           cBatchOptions::Usage() + QLatin1Char('\n');
}

namespace {

// Progress on standard error: a bar on a terminal, a plain line now and then otherwise.
class cProgress
{
public:
    cProgress()
        : m_terminal(::isatty(STDERR_FILENO) == 1)
    { }

    void Show(int done, int total, qint64 elapsedMs)
    {
        const bool last = done == total;
        const qint64 interval = m_terminal ? kTerminalIntervalMs : kLineIntervalMs;
        // The first call and the last are always shown; between them a call is dropped until the
        // interval has passed since the last one shown. A negative m_shown means nothing has been
        // shown yet.
        if (!last && m_shown >= 0 && elapsedMs - m_shown < interval)
            return;
        m_shown = elapsedMs;
        const double elapsed = elapsedMs / 1000.0;
        // Assumes the rest goes at the average pace so far: 20 of 80 done in 10 s leaves 10 * 60 /
        // 20 = 30 s. With none done there is no pace, and 0 avoids the division.
        const double left = done > 0 ? elapsed * (total - done) / done : 0.0;
        const QString figures = QStringLiteral("%1/%2 replications, %3 s elapsed, about %4 s left")
                                    .arg(done)
                                    .arg(total)
                                    .arg(elapsed, 0, 'f', 1)
                                    .arg(left, 0, 'f', 1);
        if (!m_terminal) {
            cExperimentCommand::Print(stderr, figures + '\n');
            return;
        }
        // Integer division rounds down: 25 of 100 gives 30 * 25 / 100 = 7 marks and 23 dots. A
        // total of 0 counts as a full bar.
        const int filled = total > 0 ? int(qint64(kBarWidth) * done / total) : kBarWidth;
        // The carriage return overwrites the previous bar, and the escape sequence clears what a
        // longer earlier line left behind. Only the last call moves to a new line.
        cExperimentCommand::Print(stderr,
                                  QStringLiteral("\r[%1%2] %3\x1b[K%4")
                                      .arg(QString(filled, QLatin1Char('#')),
                                           QString(kBarWidth - filled, QLatin1Char('.')), figures,
                                           last ? QStringLiteral("\n") : QString()));
    }

private:
    bool m_terminal;
    qint64 m_shown = -1;
};

} // namespace

// Values are matched to parameters by position, so each scenario needs a value for every parameter
// in the same order, and summaries must run parallel to scenarios.
QJsonObject cExperimentCommand::SummaryJson(const tExperimentOptions &options,
                                            const tExperimentResults &results)
{
    QJsonArray parameters;
    for (const std::string &name : results.parameters)
        parameters.append(QString::fromStdString(name));
    QJsonArray scenarios;
    for (std::size_t s = 0; s < results.scenarios.size(); ++s) {
        QJsonObject values;
        for (std::size_t p = 0; p < results.parameters.size(); ++p)
            values.insert(QString::fromStdString(results.parameters[p]), results.scenarios[s][p]);
        QJsonObject scenario;
        scenario.insert(QLatin1String("values"), values);
        scenario.insert(QLatin1String("summary"),
                        cReplicationsDocument::Summary(results.summaries[s]));
        scenarios.append(scenario);
    }
    QJsonObject doc;
    doc.insert(QLatin1String("model"), options.model);
    // As text: a 64-bit seed does not fit a JSON number exactly.
    doc.insert(QLatin1String("seed"), QString::number(options.seed));
    doc.insert(QLatin1String("replications"), int(options.Replications().size()));
    doc.insert(QLatin1String("parameters"), parameters);
    doc.insert(QLatin1String("scenarios"), scenarios);
    return doc;
}

namespace {

// QSaveFile writes to a temporary file and puts it in place on commit, so a failure at any step
// leaves an existing file of that name as it was.
bool WriteWhole(const QString &path, const std::string &text, QString &error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) < 0 ||
        !file.commit()) {
        error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

} // namespace

// An existing folder is fine for mkpath. The second file is not tried when the first fails, so
// error names the one that went wrong; if only the second fails, the first stays on disk.
bool cExperimentCommand::WriteOutputs(const QString &dir, const tExperimentResults &results,
                                      QString &error)
{
    if (!QDir().mkpath(dir)) {
        error = dir + QStringLiteral(": cannot make the folder");
        return false;
    }
    return WriteWhole(QDir(dir).filePath(QStringLiteral("replications.csv")),
                      ReplicationsCsv(results), error) &&
           WriteWhole(QDir(dir).filePath(QStringLiteral("summary.csv")), SummaryCsv(results),
                      error);
}

namespace {

// The experiment of the options, with progress on standard error; the runner holds the
// results or the error.
} // namespace

// Blocks until the runner has finished while its events are still handled. Success is not reported
// here; callers look at the runner's error.
void cExperimentCommand::RunAndWait(cExperimentRunner &runner)
{
    cProgress progress;
    QEventLoop loop;
    QObject::connect(&runner, &cExperimentRunner::progress,
                     [&](int done, int total) { progress.Show(done, total, runner.elapsedMs()); });
    QObject::connect(&runner, &cExperimentRunner::finished, &loop, &QEventLoop::quit);
    runner.start();
    // A run that ended inside start() has already sent its quit, which a loop not yet running
    // ignores; exec would then wait forever.
    if (!runner.isFinished())
        loop.exec();
}

namespace {

int RunExperiment(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Drops the program name and the word "experiment", leaving the options.
    const QStringList arguments = app.arguments().mid(2);
    if (cExperimentCommand::PrintedHelp(arguments))
        return 0;
    QString error;
    const std::optional<tExperimentOptions> options = cExperimentOptions::Parse(arguments, error);
    if (!options) {
        cExperimentCommand::Print(
            stderr,
            QStringLiteral("tallyflow experiment: %1\n%2").arg(error, cExperimentCommand::Usage()));
        return kUsageError;
    }
    cExperimentRunner runner(*options);
    cExperimentCommand::RunAndWait(runner);
    if (!runner.error().isEmpty()) {
        cExperimentCommand::Print(stderr,
                                  QStringLiteral("tallyflow experiment: %1\n").arg(runner.error()));
        return 1;
    }
    if (!options->outDir.isEmpty() &&
        !cExperimentCommand::WriteOutputs(options->outDir, runner.results(), error)) {
        cExperimentCommand::Print(stderr, QStringLiteral("tallyflow experiment: %1\n").arg(error));
        return 1;
    }
    // Printed only after the run and the files have succeeded, so standard output holds either the
    // whole summary or nothing.
    cExperimentCommand::Print(
        stdout,
        QString::fromUtf8(QJsonDocument(cExperimentCommand::SummaryJson(*options, runner.results()))
                              .toJson(QJsonDocument::Indented)));
    return 0;
}

int RunWorker(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    cBatchModel model;
    model.SetWorkerMode(true);
    return cExperimentWorker::Serve(model);
}

// A fatal message is still printed, since Qt ends the program after it and the reason would be
// lost. The rest is dropped, to keep it out of the progress on standard error.
void DropMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg)
        cExperimentCommand::Print(stderr, message + '\n');
}

} // namespace

// Help is recognised anywhere among the arguments. RunExperiment asks before parsing, so it works
// beside options that would be refused.
bool cExperimentCommand::PrintedHelp(const QStringList &arguments)
{
    if (!arguments.contains(QLatin1String("--help")) && !arguments.contains(QLatin1String("-h")))
        return false;
    Print(stdout, Usage());
    return true;
}

void cExperimentCommand::SilenceQtMessages()
{
    qInstallMessageHandler(DropMessage);
}

// No value means that nothing here matched, as with no argument, a model's path or "report". Qt
// messages are silenced before the application object is made, so those from its construction are
// covered too.
std::optional<int> cExperimentCommand::Dispatch(int argc, char *argv[])
{
    if (argc < 2)
        return std::nullopt;
    const std::string first = argv[1];
    if (first == "--help" || first == "-h") {
        cExperimentCommand::Print(stdout, cExperimentCommand::Usage());
        return 0;
    }
    if (first == "--version") {
        cExperimentCommand::Print(stdout, QString::fromLatin1(kVersion) + '\n');
        return 0;
    }
    if (first == "experiment") {
        SilenceQtMessages();
        return RunExperiment(argc, argv);
    }
    if (first == "--experiment-worker") {
        SilenceQtMessages();
        return RunWorker(argc, argv);
    }
    return std::nullopt;
}

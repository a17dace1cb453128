#include "app/cBatchRun.h"

#include "app/cBatchModel.h"
#include "app/cBatchOptions.h"
#include "app/cEndSignals.h"
#include "app/cExperimentCommand.h"
#include "app/cResultsTables.h"
#include "app/cResultsText.h"
#include "engine/cException.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// A run ended by SIGTERM or SIGINT prints no results: the status tells the caller.
bool endedBySignal(QTextStream &err, int &status)
{
    const int signal = cEndSignals::received();
    if (!signal)
        return false;
    err << "TALLYFLOW: ended by " << (signal == SIGINT ? "SIGINT" : "SIGTERM") << '.' << Qt::endl;
    status = cEndSignals::exitStatus(signal);
    return true;
}

void printBuffers(cNetwork &model, QTextStream &out)
{
    for (const auto &[name, text] : model.GetRunOutput().GetTexts())
        out << '\n' << QString::fromStdString(name) << ":\n" << QString::fromStdString(text);
}

} // namespace

int cBatchRun::Run(cNetwork &model, const tSteps &steps, const QString &path, QTextStream &out,
                   QTextStream &err)
{
    QString error;
    if (!steps.load(path, error)) {
        err << path << ": " << error << Qt::endl;
        return 1;
    }
    if (!error.isEmpty()) // loaded, with bad lines or a fault in its code
        err << error << Qt::endl;
    int status = 0;
    if (endedBySignal(err, status))
        return status;
    try {
        steps.run();
    } catch (const cException &e) {
        err << QString::fromStdString(e.GetMessage()) << Qt::endl;
        model.ResetModel();
        return e.GetErrorCode() == eErrorCode::Limit ? kLimitExitStatus : 1;
    }
    if (endedBySignal(err, status)) {
        model.ResetModel();
        return status;
    }
    out << cResultsText::Format(cResultsTables::Build(tResultsSource::FromNetwork(model)));
    printBuffers(model, out);
    out.flush();
    model.ResetModel();
    return 0;
}

int cBatchRun::Run(cBatchModel &model, const QString &path, QTextStream &out, QTextStream &err)
{
    const tSteps steps{[&model](const QString &p, QString &e) { return model.Load(p, e); },
                       [&model] { model.Run(); }};
    return Run(model, steps, path, out, err);
}

std::optional<int> cBatchRun::Refused(const cBatchOptions &options, QTextStream &err)
{
    if (!options.error.isEmpty()) {
        err << "TALLYFLOW: " << options.error << '\n' << cBatchOptions::Usage() << Qt::endl;
        return 2;
    }
    if (options.arguments.isEmpty()) {
        err << "TALLYFLOW 1.0.0: no display. Give a model file (.tfnet) to run it and print "
               "its results."
            << Qt::endl;
        return 2;
    }
    return std::nullopt;
}

void cBatchRun::WarnWithoutRunLog(cNetwork &model, QTextStream &err)
{
    if (model.GetRunOutput().GetFilePath().empty())
        err << "TALLYFLOW: no temporary folder could be made (TMPDIR, /tmp): runs go on without "
               "their run log."
            << Qt::endl;
}

int cBatchRun::Main(int argc, char *argv[])
{
    cExperimentCommand::SilenceQtMessages();
    QCoreApplication app(argc, argv);
    {
        cBatchModel model;
        cEndSignals endSignals;
        QObject::connect(&endSignals, &cEndSignals::endRequested,
                         [&model] { model.RequestStop(); });
        QTextStream out(stdout);
        QTextStream err(stderr);
        const cBatchOptions options = cBatchOptions::Parse(app.arguments().mid(1));
        if (!options.error.isEmpty() || options.arguments.isEmpty()) {
            WarnWithoutRunLog(model, err);
            return *Refused(options, err);
        }
        model.SetRunLimits(options.limits);
        const QString path = options.arguments.first();
        QString error;
        const bool loaded = model.Load(path, error);
        // A model that loads with faults runs as the window runs it: its worker processes
        // load the window's copy of the model as drawn, which leaves the faulty lines out.
        if (!loaded || error.isEmpty()) {
            WarnWithoutRunLog(model, err);
            const tSteps steps{[&](const QString &, QString &e) {
                                   e = error;
                                   return loaded;
                               },
                               [&model] { model.Run(); }};
            return Run(model, steps, path, out, err);
        }
    } // the model's private folder goes before the window program makes its own
    return ExecWindow(argv);
}

int cBatchRun::ExecWindow(char *argv[])
{
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    std::string program = length > 0 ? std::string(path, std::size_t(length)) : std::string();
    // The window program in the folder of this executable, found through the kernel's link
    // to it, so that neither the search path nor the environment can choose another program.
    program = program.substr(0, program.rfind('/') + 1) + "tallyflow-window";
    ::execv(program.c_str(), argv);
    std::fprintf(stderr, "TALLYFLOW: the window program %s cannot be started: %s\n",
                 program.c_str(), std::strerror(errno));
    return 127;
}

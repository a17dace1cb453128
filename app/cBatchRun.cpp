/*
 * Carries a model run from the program's arguments to its exit status. Main parses the options,
 * loads the model and either runs it here through the steps form of Run or hands the process to
 * the window program. Both Run overloads end in cModelRun::Run, which works on standard strings
 * and writer functions, so much of the code here converts between those and Qt's strings and
 * streams.
 */
#include "app/cBatchRun.h"

#include "app/ExecBeside.h"
#include "app/cBatchModel.h"
#include "app/cBatchOptions.h"
#include "app/cEndSignals.h"
#include "app/cExperimentCommand.h"
#include "app/cModelRun.h"

#include <QCoreApplication>
#include <QTextStream>

#include <string>

namespace {

// The writer keeps a reference to the stream, which must outlive it. Qt::endl flushes after each
// line.
cModelRun::tWrite errorLines(QTextStream &err)
{
    return [&err](const std::string &line) { err << QString::fromStdString(line) << Qt::endl; };
}

} // namespace

int cBatchRun::Run(cNetwork &model, const tSteps &steps, const QString &path, QTextStream &out,
                   QTextStream &err)
{
    // The reason is handed back whatever the result, since a load can succeed with faults.
    const cModelRun::tSteps plain{[&steps](const std::string &p, std::string &e) {
                                      QString error;
                                      const bool loaded =
                                          steps.load(QString::fromStdString(p), error);
                                      e = error.toStdString();
                                      return loaded;
                                  },
                                  steps.run};
    const int status = cModelRun::Run(
        model, plain, path.toStdString(),
        [&out](const std::string &text) { out << QString::fromStdString(text); }, errorLines(err));
    out.flush();
    return status;
}

int cBatchRun::Run(cBatchModel &model, const QString &path, QTextStream &out, QTextStream &err)
{
    const tSteps steps{[&model](const QString &p, QString &e) { return model.Load(p, e); },
                       [&model] { model.Run(); }};
    return Run(model, steps, path, out, err);
}

std::optional<int> cBatchRun::Refused(const cBatchOptions &options, QTextStream &err)
{
    // Checked first: parsing stops at an error, so an empty argument list would then say nothing
    // about the model file.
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
    cModelRun::WarnWithoutRunLog(model, errorLines(err));
}

int cBatchRun::Main(int argc, char *argv[])
{
    cExperimentCommand::SilenceQtMessages();
    QCoreApplication app(argc, argv);
    {
        cBatchModel model;
        // Declared after the model so that it is destroyed first: its handler holds a reference to
        // the model.
        cEndSignals endSignals;
        QObject::connect(&endSignals, &cEndSignals::endRequested,
                         [&model] { model.RequestStop(); });
        QTextStream out(stdout);
        QTextStream err(stderr);
        const cBatchOptions options = cBatchOptions::Parse(app.arguments().mid(1));
        // The same two conditions that Refused tests, so it has a status to dereference.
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
            // The file has been loaded above, so the load step only replays that result; a failed
            // load is thus reported by the same path as in the other runs.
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
    return ExecBeside("tallyflow-window", "window program", argv);
}

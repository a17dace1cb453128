/*
 * Carries a model from file to printed results: the caller's steps load and run it, the result
 * tables and print buffers go out as one text, and an exit status comes back. Load faults, engine
 * exceptions and notices of a signal go to the error writer instead. A signal is looked for after
 * the load and again after the run, before any result is printed.
 */
#include "app/cModelRun.h"

#include "app/cEndSignalHandlers.h"
#include "app/cResultsTables.h"
#include "app/cResultsText.h"
#include "engine/cException.h"
#include "engine/cNetwork.h"

#include <csignal>

// A run ended by SIGTERM or SIGINT prints no results: the status tells the caller.
bool cModelRun::EndedBySignal(const tWrite &errLine, int &status)
{
    const int signal = cEndSignalHandlers::Received();
    if (!signal)
        return false;
    errLine(std::string("TALLYFLOW: ended by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") + '.');
    status = cEndSignalHandlers::ExitStatus(signal);
    return true;
}

int cModelRun::Run(cNetwork &model, const tSteps &steps, const std::string &path, const tWrite &out,
                   const tWrite &errLine)
{
    std::string error;
    if (!steps.load(path, error)) {
        errLine(path + ": " + error);
        return 1;
    }
    if (!error.empty()) // loaded, with bad lines or a fault in its code
        errLine(error);
    int status = 0;
    if (EndedBySignal(errLine, status))
        return status;
    try {
        steps.run();
    } catch (const cException &e) {
        errLine(e.GetMessage());
        model.ResetModel();
        return e.GetErrorCode() == eErrorCode::Limit ? kLimitExitStatus : 1;
    }
    // A signal can end the run without an exception, so a normal return does not yet mean a
    // completed run.
    if (EndedBySignal(errLine, status)) {
        model.ResetModel();
        return status;
    }
    // The whole text is read from the model here, before the reset below.
    std::string text =
        cResultsText::Format(cResultsTables::Build(tResultsSource::FromNetwork(model)));
    for (const auto &[name, buffer] : model.GetRunOutput().GetTexts())
        text += '\n' + name + ":\n" + buffer;
    out(text);
    model.ResetModel();
    return 0;
}

void cModelRun::WarnWithoutRunLog(cNetwork &model, const tWrite &errLine)
{
    if (model.GetRunOutput().GetFilePath().empty())
        errLine("TALLYFLOW: no temporary folder could be made (TMPDIR, /tmp): runs go on without "
                "their run log.");
}

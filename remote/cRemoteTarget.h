#pragma once
// What the remote channel needs of the main window, which implements it. Every operation is
// called on the user-interface thread, from the command handler.
#include "language/cResults.h"
#include "remote/cResultsDocument.h"

#include <QString>

#include <optional>

class cRemoteTarget
{
public:
    virtual ~cRemoteTarget() = default;

    // RESETMODEL;: the window's ResetModel (back to editing; discards the pending remote lines).
    virtual void remoteReset() = 0;
    // LOAD: loadModel of path, but without any message box; on failure false and the reason,
    // loaded with a fault that a box would show (the code's declarations) true and the reason.
    virtual bool remoteLoad(const QString &path, QString &error) = 0;
    // SETANIMATE: check (true) or clear the Animate box, which sets the animate flag.
    virtual void remoteSetAnimate(bool on) = 0;
    // Any other line: append it unchanged to the pending remote lines (model code).
    virtual void remoteAddCode(const QString &line) = 0;
    // RUNMODEL;: runSimulation only (no windows, no ResetModel); a cException passes through.
    virtual void remoteRun() = 0;
    // Why the last RUNMODEL; ended (end condition, nothing left to start, stopped), sent to the
    // controller as a MESSAGE before FINISHED_RUN; empty sends nothing. An error is sent as
    // its own MESSAGE instead.
    virtual QString remoteRunEnd() { return {}; }
    // True while a run started from the window is executing or paused (not the run mode).
    virtual bool remoteRunInProgress() const = 0;
    // GETRESULTS;: copies of the means row, the result names and the registry's elements.
    virtual cResultsDocument::tLayout remoteResults() = 0;
    // GETREPLICATIONS;: every replication's row and seed and the statistics of the last run.
    virtual tReplications remoteReplications() = 0;
    // GETTRACE: the named print buffer's text, or nothing when there is no such buffer.
    virtual std::optional<QString> remotePrintBuffer(const QString &name) = 0;
    // CLOSE; or the controller is gone: request a run in progress to stop and end the event
    // loop, without the save question and without writing the settings.
    virtual void remoteClose() = 0;
};

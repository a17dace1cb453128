#pragma once
// The run without a display: loads the model file, runs it as the Run action does and prints
// the figures the results window shows, then the print buffers. The batch model runs it in
// the program itself; the window's form (cHeadlessRun) runs the same steps on the window.
#include <QString>

#include <functional>
#include <optional>

class QTextStream;
class cBatchModel;
class cNetwork;
struct cBatchOptions;

class cBatchRun
{
public:
    // How a model loads (false with the reason; true with one when it loaded with faults) and
    // runs (throwing cException as the run command does).
    struct tSteps
    {
        std::function<bool(const QString &path, QString &error)> load;
        std::function<void()> run;
    };

    // 0 after a completed run; 1 when the model could not be loaded or the run failed; 3 when
    // the run reached one of its run limits; 128 plus the signal's number when SIGTERM or
    // SIGINT ended it.
    static int Run(cNetwork &model, const tSteps &steps, const QString &path, QTextStream &out,
                   QTextStream &err);
    static int Run(cBatchModel &model, const QString &path, QTextStream &out, QTextStream &err);
    // The exit status for options that cannot run (an error, no model file), after the reason.
    static std::optional<int> Refused(const cBatchOptions &options, QTextStream &err);
    // The notice of a model that runs without its run log.
    static void WarnWithoutRunLog(cNetwork &model, QTextStream &err);
    // The whole form, from the program's arguments: options, the run, the exit status.
    static int Main(int argc, char *argv[]);
    // Executes tallyflow-window, beside this program, in its place with these arguments;
    // returns (127, after the reason) only when it cannot.
    static int ExecWindow(char *argv[]);
};

#pragma once
// The run of a model file without a window, on any model and without Qt: loads the file, runs
// it as the Run action does and prints the figures the results window shows, then the print
// buffers. The program's plain form runs it on a cRunModel, tallyflow-batch on a cBatchModel
// and the window's form (cHeadlessRun) on the window.
#include <functional>
#include <string>

class cNetwork;

// Exit status of a batch form whose run reached one of the limits.
constexpr int kLimitExitStatus = 3;

class cModelRun
{
public:
    // Where the texts go: the results, and the lines of the error stream (each without its
    // line end).
    using tWrite = std::function<void(const std::string &text)>;

    // How a model loads (false with the reason; true with one when it loaded with faults) and
    // runs (throwing cException as the run command does).
    struct tSteps
    {
        std::function<bool(const std::string &path, std::string &error)> load;
        std::function<void()> run;
    };

    // 0 after a completed run; 1 when the model could not be loaded or the run failed; 3 when
    // the run reached one of its run limits; 128 plus the signal's number when SIGTERM or
    // SIGINT ended it.
    static int Run(cNetwork &model, const tSteps &steps, const std::string &path, const tWrite &out,
                   const tWrite &errLine);
    // After SIGTERM or SIGINT: true, with the notice and the exit status for it.
    static bool EndedBySignal(const tWrite &errLine, int &status);
    // The notice of a model that runs without its run log.
    static void WarnWithoutRunLog(cNetwork &model, const tWrite &errLine);
};

// Entry of tallyflow-batch, the forms without a window on QtCore alone: --help, --version,
// experiment and its workers, and, without a display, the run of a model file with its options
// and its multiple runs' worker processes. tallyflow executes it for every form but its plain
// run. Every other form (the window, remote mode, report) is the window program,
// tallyflow-window beside this one, which is executed in this process's place with the same
// arguments.
#include "app/IsHeadless.h"
#include "app/cBatchRun.h"
#include "app/cExperimentCommand.h"

#include <string_view>

int main(int argc, char *argv[])
{
    if (const std::optional<int> code = cExperimentCommand::Dispatch(argc, argv))
        return *code;
    const bool remote = argc > 1 && std::string_view(argv[1]) == "--from-python";
    // The report's charts are drawn by widgets: it is the window program's form.
    const bool report = argc > 1 && std::string_view(argv[1]) == "report";
    if (IsHeadless() && !remote && !report)
        return cBatchRun::Main(argc, argv);
    return cBatchRun::ExecWindow(argv);
}

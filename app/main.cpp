// Program entry. The forms without a window run here, on QtCore alone: --help, --version,
// experiment and its workers, and, without a display, the run of a model file. Every other
// form (the window, remote mode, report) is the window program, tallyflow-window beside this one,
// which is executed in this process's place with the same arguments.
#include "app/cBatchRun.h"
#include "app/cExperimentCommand.h"

#include <cstdlib>
#include <string_view>

namespace {

// No display and no platform chosen: the program runs the model without a window.
bool isHeadless()
{
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char *value = std::getenv(name); value && *value)
            return false;
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const std::optional<int> code = cExperimentCommand::Dispatch(argc, argv))
        return *code;
    const bool remote = argc > 1 && std::string_view(argv[1]) == "--from-python";
    // The report's charts are drawn by widgets: it is the window program's form.
    const bool report = argc > 1 && std::string_view(argv[1]) == "report";
    if (isHeadless() && !remote && !report)
        return cBatchRun::Main(argc, argv);
    return cBatchRun::ExecWindow(argv);
}

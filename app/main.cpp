// Program entry. The forms without a window run here, on QtCore alone: --help, --version,
// experiment and its workers, and, without a display, the run of a model file. Every other
// form (the window, remote mode) is the window program, tallyflow-window beside this one,
// which is executed in this process's place with the same arguments.
#include "app/cBatchRun.h"
#include "app/cExperimentCommand.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// No display and no platform chosen: the program runs the model without a window.
bool isHeadless()
{
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char *value = std::getenv(name); value && *value)
            return false;
    return true;
}

// The window program in the folder of this executable, found through the kernel's link to
// it, so that neither the search path nor the environment can choose another program.
std::string windowProgram()
{
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    std::string program(path, std::size_t(length));
    const std::size_t slash = program.rfind('/');
    return program.substr(0, slash + 1) + "tallyflow-window";
}

} // namespace

int main(int argc, char *argv[])
{
    if (const std::optional<int> code = cExperimentCommand::Dispatch(argc, argv))
        return *code;
    const bool remote = argc > 1 && std::string_view(argv[1]) == "--from-python";
    if (isHeadless() && !remote)
        return cBatchRun::Main(argc, argv);
    const std::string program = windowProgram();
    ::execv(program.c_str(), argv);
    std::fprintf(stderr, "TALLYFLOW: the window program %s cannot be started: %s\n",
                 program.c_str(), std::strerror(errno));
    return 127;
}

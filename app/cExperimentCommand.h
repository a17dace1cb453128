#pragma once
// The batch forms of the program that need no window: `tallyflow experiment MODEL ...`, the
// hidden worker mode that serves it, `--help` and `--version`. main asks Dispatch first.
#include <optional>

class cExperimentCommand
{
public:
    // The exit code when the arguments ask for one of these forms; nothing otherwise.
    static std::optional<int> Dispatch(int argc, char *argv[]);
    // Keeps Qt's own diagnostics (such as the runtime-directory warning) off standard error,
    // which then holds only the program's messages.
    static void SilenceQtMessages();
};

#pragma once
// The handlers of SIGTERM and SIGINT (a scheduler's timeout, Ctrl+C), without Qt: the first
// signal is only noted (and, when a descriptor is given, its number written there), so that
// the program can stop a run and remove its private temporary directory on the way out.
// Should the program not be gone within GraceSeconds, or a second signal come, the handler
// removes the directory itself and ends the process with the signal's usual status.
class cEndSignalHandlers
{
public:
    static constexpr unsigned GraceSeconds = 10;

    // Installs the handlers; notify, when not negative, receives each signal's number as a byte.
    static void Install(int notify = -1);
    // From now on a signal ends the program at once, with the directory removed.
    static void EndAtOnce();
    // The signal that asked the program to end, or 0.
    static int Received();
    // The exit status of a program ended by that signal (128 plus its number, as a shell
    // reports it).
    static int ExitStatus(int signal) { return 128 + signal; }
};

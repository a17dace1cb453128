/*
 * Turns SIGTERM and SIGINT into a noted request with a deadline. The first signal is recorded, its
 * number written to the descriptor and an alarm started; a second signal or the alarm removes the
 * directory and ends the process. After EndAtOnce a signal takes that last step directly.
 */
#include "app/cEndSignalHandlers.h"

#include "engine/cRunOutput.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

int g_notify = -1;
volatile std::sig_atomic_t g_received = 0;

// Async-signal-safe throughout: a write, or the removal of the directory and the end.
void endImmediately(int signal)
{
    cRunOutput::RemoveDirectoryFromSignalHandler();
    // The default action goes back first, so that raise ends the process instead of calling the
    // handler again.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void onAlarm(int)
{
    endImmediately(g_received ? static_cast<int>(g_received) : SIGTERM);
}

void onEndSignal(int signal)
{
    if (g_received) {
        endImmediately(signal);
        return;
    }
    g_received = signal;
    if (g_notify >= 0) {
        // A write can change errno, which the interrupted code may be about to read, so it is put
        // back.
        const int savedErrno = errno;
        const char byte = static_cast<char>(signal);
        [[maybe_unused]] const ssize_t written = ::write(g_notify, &byte, 1);
        errno = savedErrno;
    }
    std::signal(SIGALRM, onAlarm);
    ::alarm(cEndSignalHandlers::GraceSeconds);
}

void handleBy(void (*handler)(int), int flags)
{
    struct sigaction action
    { };
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    for (const int signal : {SIGTERM, SIGINT})
        ::sigaction(signal, &action, nullptr);
}

} // namespace

void cEndSignalHandlers::Install(int notify)
{
    g_notify = notify;
    handleBy(onEndSignal, SA_RESTART);
}

void cEndSignalHandlers::EndAtOnce()
{
    handleBy(endImmediately, 0);
}

int cEndSignalHandlers::Received()
{
    return static_cast<int>(g_received);
}

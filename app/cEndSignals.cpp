#include "app/cEndSignals.h"

#include "engine/cRunOutput.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_received = 0;

// Async-signal-safe throughout: a write, or the removal of the directory and the end.
void endImmediately(int signal)
{
    cRunOutput::RemoveDirectoryFromSignalHandler();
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
    const int savedErrno = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
    std::signal(SIGALRM, onAlarm);
    ::alarm(cEndSignals::GraceSeconds);
}

} // namespace

cEndSignals::cEndSignals(QObject *parent)
    : QObject(parent)
{
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the default actions stay: the signals end the program as before
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &cEndSignals::readPipe);
    struct sigaction action
    { };
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT})
        ::sigaction(signal, &action, nullptr);
}

cEndSignals::~cEndSignals()
{
    if (g_pipe[0] < 0)
        return;
    // A signal from now on ends the program at once, with the directory removed.
    struct sigaction action
    { };
    action.sa_handler = endImmediately;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT})
        ::sigaction(signal, &action, nullptr);
}

int cEndSignals::received()
{
    return static_cast<int>(g_received);
}

void cEndSignals::readPipe()
{
    char byte = 0;
    while (::read(g_pipe[0], &byte, 1) > 0)
        emit endRequested(static_cast<unsigned char>(byte));
}

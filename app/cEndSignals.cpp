/*
 * Carries signals from the handlers into Qt through a pipe: a handler writes a byte at one end,
 * and a notifier at the other has it emitted as endRequested. Destruction switches the handlers to
 * ending at once.
 */
#include "app/cEndSignals.h"

#include "app/cEndSignalHandlers.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};
} // namespace

cEndSignals::cEndSignals(QObject *parent)
    : QObject(parent)
{
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the default actions stay: the signals end the program as before
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &cEndSignals::readPipe);
    cEndSignalHandlers::Install(g_pipe[1]);
}

cEndSignals::~cEndSignals()
{
    if (g_pipe[0] >= 0)
        cEndSignalHandlers::EndAtOnce();
}

int cEndSignals::received()
{
    return cEndSignalHandlers::Received();
}

void cEndSignals::readPipe()
{
    char byte = 0;
    // The read end does not block, so the loop empties the pipe and then stops.
    while (::read(g_pipe[0], &byte, 1) > 0)
        emit endRequested(static_cast<unsigned char>(byte));
}

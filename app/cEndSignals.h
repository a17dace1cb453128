#pragma once
// SIGTERM and SIGINT (a scheduler's timeout, Ctrl+C) end the program in order: the handlers
// (cEndSignalHandlers) write the signal's number into a pipe, and a notifier on the
// user-interface thread hands it to the program, which stops a run, leaves its event loop and
// so removes its private temporary directory on the way out.
#include "app/cEndSignalHandlers.h"

#include <QObject>

class QSocketNotifier;

class cEndSignals : public QObject
{
    Q_OBJECT
public:
    static constexpr unsigned GraceSeconds = cEndSignalHandlers::GraceSeconds;

    // Installs the handlers; one object per process, made on the user-interface thread.
    explicit cEndSignals(QObject *parent = nullptr);
    ~cEndSignals() override;

    // The signal that asked the program to end, or 0.
    static int received();
    // The exit status of a program ended by that signal (128 plus its number, as a shell
    // reports it).
    static int exitStatus(int signal) { return cEndSignalHandlers::ExitStatus(signal); }

signals:
    void endRequested(int signal);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};

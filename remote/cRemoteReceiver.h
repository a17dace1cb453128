#pragma once
// The receiver thread of remote mode: reads protocol lines from a file descriptor (standard
// input) and emits one signal per line, at most one line per 50 ms; a burst waits in the pipe.
// Owned by the remote channel; the signals are emitted on the receiver thread, so connect them
// queued to user-interface objects. The thread never blocks shutdown: stop() wakes it at once.
#include <QByteArray>
#include <QThread>

#include <atomic>

class cRemoteReceiver : public QThread
{
    Q_OBJECT
public:
    static constexpr int kLineIntervalMs = 50;
    // Longer lines are refused: a controller gone astray must not exhaust memory.
    static constexpr qsizetype kMaxLineLength = qsizetype(64) << 20;

    // The descriptor is not owned and not closed.
    explicit cRemoteReceiver(int fd, qsizetype maxLineLength = kMaxLineLength,
                             QObject *parent = nullptr);
    ~cRemoteReceiver() override;

    // Sets the stop flag, wakes the loop and joins the thread; safe to call more than once.
    void stop();

signals:
    // One complete line, without its line feed or CR LF.
    void lineReceived(const QString &line);
    // A line that cannot be taken as text (not UTF-8, a NUL byte, too long), with the reason.
    void lineRefused(const QString &reason);
    // The end of input; an unfinished last line is dropped. Emitted once, then the loop ends.
    void inputEnded();

protected:
    void run() override;

private:
    enum class Next { None, Line, Refused };

    void receiveLines();
    Next takeLine(QString &text);
    bool readMore();
    bool pauseAfterLine();
    void wake();

    const int m_fd;
    const qsizetype m_maxLineLength;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    QByteArray m_buffer;
    qsizetype m_scanned = 0;
    bool m_discarding = false;
    bool m_atEnd = false;
};

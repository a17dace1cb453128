/*
 * Runs a cRemoteReceiver on a real pipe and checks which signals it emits, in which order and how
 * far apart. The receiver works in its own thread, so a Recorder is attached before start() and
 * the test polls its locked copy until the expected number of events is there. Input is ended by
 * closing the write end, or left open to test stop() on a waiting thread.
 */
#include "cPipe.h"

#include "remote/cRemoteReceiver.h"

#include <QElapsedTimer>
#include <QTest>

#include <mutex>
#include <thread>

namespace {
// Records every signal in the order the receiver thread emits it, with its time. A std::mutex,
// whose order ThreadSanitizer sees (QSignalSpy appends from the emitting thread unguarded).
struct Recorder
{
    // Guards events and times, which the receiver thread fills while the test thread reads them.
    std::mutex mutex;
    QStringList events;
    QList<qint64> times;
    QElapsedTimer clock;

    explicit Recorder(cRemoteReceiver &receiver)
    {
        clock.start();
        auto add = [this](const QString &event) {
            std::lock_guard lock(mutex);
            events << event;
            times << clock.nsecsElapsed();
        };
        // A direct connection runs the lambda in the emitting thread, so the time taken is that of
        // the signal and not of its later delivery.
        QObject::connect(
            &receiver, &cRemoteReceiver::lineReceived, &receiver,
            [add](const QString &line) { add(QStringLiteral("line ") + line); },
            Qt::DirectConnection);
        QObject::connect(
            &receiver, &cRemoteReceiver::lineRefused, &receiver,
            [add](const QString &reason) { add(QStringLiteral("refused ") + reason); },
            Qt::DirectConnection);
        QObject::connect(
            &receiver, &cRemoteReceiver::inputEnded, &receiver,
            [add] { add(QStringLiteral("end")); }, Qt::DirectConnection);
    }
    QStringList snapshot()
    {
        std::lock_guard lock(mutex);
        return events;
    }
    qsizetype count() { return snapshot().size(); }
};
} // namespace

class tst_RemoteReceiver : public QObject
{
    Q_OBJECT
private slots:
    void splitsDecodesAndRefusesLines();
    void takesOneLinePerInterval();
    void stopsWhileInputStaysOpen();
    void handlesVeryLongLine();
    void refusesLineBeyondLimit();
};

void tst_RemoteReceiver::splitsDecodesAndRefusesLines()
{
    cPipe input;
    cRemoteReceiver receiver(input.readEnd);
    Recorder recorder(receiver);
    receiver.start();
    // The NUL is appended as a single character because a string literal would be cut off there
    // when converted.
    input.write(QByteArray("RUNMODEL;\r\nMULTISIM 2\n\nbad \xff\xfe\nnul ") + '\0' +
                QByteArray(" here\nGR\xc3\xbc\xc3\x9f\nCLOSE"));
    input.closeWrite();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count(), 7, 10000);
    // The carriage return is dropped and the empty line is kept. The final "CLOSE" has no line end
    // and is not reported, which leaves seven events.
    QCOMPARE(recorder.snapshot(), (QStringList{"line RUNMODEL;", "line MULTISIM 2", "line ",
                                               "refused Line refused: it is not UTF-8 text.",
                                               "refused Line refused: it holds a NUL byte.",
                                               QStringLiteral("line GR\u00fc\u00df"), "end"}));
    QVERIFY(receiver.wait(10000));
}

void tst_RemoteReceiver::takesOneLinePerInterval()
{
    cPipe input;
    cRemoteReceiver receiver(input.readEnd);
    Recorder recorder(receiver);
    receiver.start();
    input.write("a\nb\nc\nd\n");
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count(), 4, 10000);
    std::lock_guard lock(recorder.mutex);
    // Four lines give three gaps. The interval is in milliseconds and the clock in nanoseconds,
    // hence the factor of 1000000.
    for (qsizetype i = 1; i < recorder.times.size(); ++i)
        QVERIFY2(recorder.times[i] - recorder.times[i - 1] >=
                     qint64(cRemoteReceiver::kLineIntervalMs) * 1000000,
                 qPrintable(QString::number(recorder.times[i] - recorder.times[i - 1])));
}

void tst_RemoteReceiver::stopsWhileInputStaysOpen()
{
    cPipe input;
    cRemoteReceiver idle(input.readEnd);
    idle.start();
    // stop() has to wake the blocked thread and also wait for it, as isFinished() is checked right
    // after.
    idle.stop(); // blocked waiting for input that never comes
    QVERIFY(idle.isFinished());

    cRemoteReceiver paused(input.readEnd);
    Recorder recorder(paused);
    paused.start();
    input.write("x\ny\n");
    QTRY_VERIFY(recorder.count() >= 1);
    paused.stop(); // inside the pause after a line
    QVERIFY(paused.isFinished());
    // Stopping a finished receiver again must simply return.
    paused.stop();
}

void tst_RemoteReceiver::handlesVeryLongLine()
{
    cPipe input;
    cRemoteReceiver receiver(input.readEnd);
    Recorder recorder(receiver);
    receiver.start();
    // 10 << 20 is 10485760 bytes, so the line arrives over many reads and must be joined from
    // them.
    const QByteArray longLine(10 << 20, 'x');
    // Writing blocks whenever the pipe is full, so a second thread does it and this one stays free
    // to watch the timeout.
    std::thread writer([&] {
        input.write(longLine + "\nNEXT\n");
        input.closeWrite();
    });
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count(), 3, 30000);
    writer.join();
    const QStringList events = recorder.snapshot();
    QCOMPARE(events[0], QStringLiteral("line ") + QString::fromLatin1(longLine));
    QCOMPARE(events.mid(1), (QStringList{"line NEXT", "end"}));
}

void tst_RemoteReceiver::refusesLineBeyondLimit()
{
    cPipe input;
    cRemoteReceiver receiver(input.readEnd, 1000);
    Recorder recorder(receiver);
    receiver.start();
    std::thread writer([&] {
        // The long line is refused once, not once per chunk, and reading resumes after its line
        // end. The line of exactly 1000 bytes passes, so the limit itself is still allowed.
        input.write(QByteArray(200000, 'y') + "\n" + QByteArray(1000, 'z') + "\nOK\n");
        input.closeWrite();
    });
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count(), 4, 10000);
    writer.join();
    QCOMPARE(recorder.snapshot(),
             (QStringList{"refused Line refused: it is longer than 1000 bytes.",
                          "line " + QString(1000, 'z'), "line OK", "end"}));
}

QTEST_MAIN(tst_RemoteReceiver)
#include "tst_remotereceiver.moc"

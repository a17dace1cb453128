#include "cFakeTarget.h"
#include "cPipe.h"

#include "remote/cRemoteChannel.h"
#include "remote/cRemoteReceiver.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

namespace {
// The channel on two pipes.
struct Remote
{
    cPipe input;
    cPipe output;
    cFakeTarget target;
    cRemoteChannel channel{target};
    QByteArray replies;

    Remote() { channel.start(input.readEnd, output.writeEnd); }
    QByteArray read()
    {
        replies += output.readAvailable();
        return replies;
    }
};
} // namespace

class tst_RemoteChannel : public QObject
{
    Q_OBJECT
private slots:
    void typicalExchange();
    void getAnsweredOverThePipes();
    void controllerGoneEndsProgram();
    void controllerGoneDuringRunEndsIt();
    void windowWiresLinesBeforeThreadStarts();
    void withoutStartNothingIsWritten();
};

void tst_RemoteChannel::typicalExchange()
{
    Remote r;
    r.target.buffers.insert(QStringLiteral("Trucks"), QStringLiteral("1\n2\n"));
    r.target.layout.means = {120};
    r.input.write("RESETMODEL;\nLOAD a b.tfnet;\nSETANIMATE true;\nMULTISIM 3\nRUNMODEL;\n"
                  "GETRESULTS;\nGETTRACE Trucks;\nCLOSE;\n");
    const QByteArray expected = "FINISHED_RUN\nRESULTS {\"SimTime\":120}\nTRACE 1|2|\n"
                                "CLOSED_TALLYFLOW\n";
    QTRY_COMPARE_WITH_TIMEOUT(r.read(), expected, 10000);
    QCOMPARE(r.target.log, (QStringList{"reset", "load a b.tfnet", "animate 1", "code MULTISIM 3",
                                        "run", "close"}));
    r.channel.stop(); // the controller still holds standard input open
    QVERIFY(!r.channel.isActive());
}

// The controller side runs on a timer: the model's wait processes events, so the test's own
// waits cannot watch the output until the run has finished.
void tst_RemoteChannel::getAnsweredOverThePipes()
{
    Remote r;
    double answer = -1;
    r.target.onRun = [&] {
        r.channel.handler().Message(QStringLiteral("asking"));
        answer = r.channel.handler().Get(QStringLiteral("speed"));
    };
    QTimer controller;
    QObject::connect(&controller, &QTimer::timeout, [&] {
        if (r.read().endsWith("GET speed\n")) {
            r.input.write("RESPONSE_TO_GET 2.5\n");
            controller.stop();
        }
    });
    controller.start(5);
    r.input.write("RUNMODEL;\n");
    QTRY_COMPARE_WITH_TIMEOUT(r.read(), QByteArray("MESSAGE asking\nGET speed\nFINISHED_RUN\n"),
                              10000);
    QCOMPARE(answer, 2.5);
}

// The controller closes both its pipes while the model waits for a GET answer.
void tst_RemoteChannel::controllerGoneEndsProgram()
{
    Remote r;
    double answer = -1;
    r.target.onRun = [&] { answer = r.channel.handler().Get(QStringLiteral("speed")); };
    QTimer controller;
    QObject::connect(&controller, &QTimer::timeout, [&] {
        if (r.read() == "GET speed\n") {
            r.output.closeRead();
            r.input.closeWrite();
            controller.stop();
        }
    });
    controller.start(5);
    r.input.write("RUNMODEL;\n");
    QTRY_COMPARE_WITH_TIMEOUT(r.target.closes, 1, 10000);
    QCOMPARE(answer, 0.0);
    QCOMPARE(r.target.log, (QStringList{"run", "close"}));
}

// Both pipes closed while a run goes on without writing: the run is stopped at once.
void tst_RemoteChannel::controllerGoneDuringRunEndsIt()
{
    Remote r;
    bool stoppedInRun = false;
    r.target.onRun = [&] {
        QEventLoop engine; // the run, processing events until it is asked to stop
        r.target.onClose = [&] { engine.quit(); };
        r.output.closeRead();
        r.input.closeWrite();
        QTimer::singleShot(30000, &engine, &QEventLoop::quit);
        engine.exec();
        stoppedInRun = r.target.closes == 1;
    };
    r.input.write("RUNMODEL;\n");
    QTRY_COMPARE_WITH_TIMEOUT(r.target.log, (QStringList{"run", "close"}), 40000);
    QVERIFY(stoppedInRun);
}

// Lines written before start() are not lost to a connection made too late.
void tst_RemoteChannel::windowWiresLinesBeforeThreadStarts()
{
    cPipe input, output;
    cFakeTarget target;
    cRemoteChannel channel(target);
    QObject window;
    QStringList lines;
    input.write("first\nsecond\n");
    channel.start(input.readEnd, output.writeEnd, [&](cRemoteReceiver *receiver) {
        QObject::connect(
            receiver, &cRemoteReceiver::lineReceived, &window,
            [&](const QString &line) { lines << line; }, Qt::QueuedConnection);
    });
    QTRY_COMPARE_WITH_TIMEOUT(lines, (QStringList{"first", "second"}), 10000);
    QVERIFY(target.log.isEmpty());
}

void tst_RemoteChannel::withoutStartNothingIsWritten()
{
    cFakeTarget target;
    cRemoteChannel channel(target);
    QVERIFY(!channel.isActive());
    QCOMPARE(channel.handler().Get(QStringLiteral("x")), 0.0);
    channel.handler().Message(QStringLiteral("hello"));
    channel.stop();
}

QTEST_MAIN(tst_RemoteChannel)
#include "tst_remotechannel.moc"

// The main window in remote mode over pipes: the window's side of the channel in the cases the
// controller cannot bring about alone (the Run button, the stop action, closing the window).
#include "appTestSupport.h"
#include "cPipe.h"

#include "app/tfApp.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Three trucks, one loader, three loads of soil: each truck is loaded (2), hauled (for as long
// as the controller says) and back.
const char *const kModel = "GENTYPE Loader;\nGENTYPE Soil;\nGENTYPE Truck;\nCOMBI Load;\n"
                           "NORMAL Haul;\nQUEUE LdrIdle Loader;\nQUEUE SoilPile Soil;\n"
                           "QUEUE TrkWait Truck;\nDRAWLINK D1 LdrIdle Load;\n"
                           "DRAWLINK D2 SoilPile Load;\nDRAWLINK D3 TrkWait Load;\n"
                           "RELEASELINK R1 Load LdrIdle;\nRELEASELINK R2 Load Haul Truck;\n"
                           "RELEASELINK R5 Haul TrkWait;\n"
                           "DURATION Load 2;\nDURATION Haul GET(\"haul\");\n"
                           "MKINITIALCONTENT LdrIdle 1;\nMKINITIALCONTENT SoilPile 3;\n"
                           "MKINITIALCONTENT TrkWait 3;\n";

const QByteArray kStopped = "MESSAGE Simulation stopped. Simulation was stopped by user. \n";

// The window listening on two pipes, and the controller's side of them. The run's waits
// process events, so the controller acts from timers of the same event loop.
struct RemoteWindow : WindowFixture
{
    cPipe input;
    cPipe output;
    QByteArray replies;
    QString modelPath;

    RemoteWindow()
    {
        modelPath = dir.filePath(QStringLiteral("hauling.tfnet"));
        QFile file(modelPath);
        if (file.open(QIODevice::WriteOnly))
            file.write(kModel);
        window->startRemoteChannel(input.readEnd, output.writeEnd);
    }

    QByteArray read()
    {
        replies += output.readAvailable();
        return replies;
    }

    void send(const QByteArray &lines) { input.write(lines); }

    // Once the replies end with tail: act, once.
    void when(const QByteArray &tail, std::function<void()> act)
    {
        auto *timer = new QTimer(window.get());
        QObject::connect(timer, &QTimer::timeout, [this, timer, tail, act] {
            if (!read().endsWith(tail))
                return;
            timer->stop();
            timer->deleteLater();
            act();
        });
        timer->start(5);
    }

    QAction *action(const char *name) const { return window->findChild<QAction *>(name); }
};

} // namespace

class tst_WindowRemote : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initAppTests(); }
    void stopActionEndsGetWaitAndRun();
    void closingWindowEndsGetWaitAndRun();
    void windowRunRefusesRemoteCommandsWhileRunningAndPaused();
    void closeIsAnsweredDuringALongLoad();
};

// The stop action is enabled in a remote run once it has paused and been resumed.
void tst_WindowRemote::stopActionEndsGetWaitAndRun()
{
    RemoteWindow r;
    r.when("GET haul\n", [&] {
        r.action("stopAction")->setEnabled(true);
        r.action("stopAction")->trigger();
    });
    r.send("LOAD " + r.modelPath.toUtf8() + ";\nRUNMODEL;\n");
    QTRY_COMPARE_WITH_TIMEOUT(r.read(), "GET haul\n" + kStopped + "FINISHED_RUN\n", 20000);
    QVERIFY(!r.window->runInProgress());
}

// The close event stops the run and ends the wait; no further GET waits for an answer. The
// controller is told why the run ended.
void tst_WindowRemote::closingWindowEndsGetWaitAndRun()
{
    RemoteWindow r;
    ModalAnswerer dontSave(QMessageBox::No);
    r.when("GET haul\n", [&] { r.window->close(); });
    r.send("LOAD " + r.modelPath.toUtf8() + ";\nRUNMODEL;\n");
    QTRY_COMPARE_WITH_TIMEOUT(
        r.read(),
        QByteArray("GET haul\nMESSAGE The run was stopped by the user at time 2.\nFINISHED_RUN\n"),
        20000);
    QVERIFY(!r.window->runInProgress());
}

// A run from the Run button, waiting for a GET answer and then paused at the next event: the
// remote run, load and reset are refused both times and the run goes on undisturbed.
void tst_WindowRemote::windowRunRefusesRemoteCommandsWhileRunningAndPaused()
{
    RemoteWindow r;
    QString error;
    QVERIFY(r.window->loadModelQuietly(r.modelPath, error));
    ModalAnswerer ok;
    const QByteArray refusals = "MESSAGE RUNMODEL; refused: a run is in progress.\n"
                                "MESSAGE LOAD refused: a run is in progress.\n"
                                "MESSAGE RESETMODEL; refused: a run is in progress.\n";
    const QByteArray commands = "RUNMODEL;\nLOAD " + r.modelPath.toUtf8() + ";\nRESETMODEL;\n";
    QCheckBox *nextEvent = r.window->findChild<QCheckBox *>("nextEventBox");
    enum { FirstGet, Paused, RefusedTwice, Answering } stage = FirstGet;
    int answered = 0;
    QTimer controller;
    QObject::connect(&controller, &QTimer::timeout, [&] {
        const QByteArray replies = r.read();
        if (stage == FirstGet && replies.endsWith("GET haul\n")) {
            nextEvent->setChecked(true);
            r.send(commands + "RESPONSE_TO_GET 5\n");
            answered = 1;
            stage = Paused;
        } else if (stage == Paused && r.window->IsPaused() && replies.count(refusals) == 1) {
            r.send(commands);
            stage = RefusedTwice;
        } else if (stage == RefusedTwice && replies.count(refusals) == 2) {
            nextEvent->setChecked(false);
            stage = Answering;
            r.action("runAction")->trigger(); // resumes the paused run
        } else if (stage == Answering && replies.count("GET haul\n") > answered) {
            ++answered;
            r.send("RESPONSE_TO_GET 5\n");
        }
    });
    controller.start(5);
    r.action("runAction")->trigger();
    QCOMPARE(r.read(), "GET haul\n" + refusals + refusals + "GET haul\nGET haul\n");
    QCOMPARE(answered, 3);
    QVERIFY(r.window->FindCombi("Load"));
    QVERIFY(!r.window->runInProgress());
    QVERIFY(!ok.seen());
}

// The load serves the channel: CLOSE; is answered at once and cancels the load; the line sent
// before it, after the load, is held back and never run.
void tst_WindowRemote::closeIsAnsweredDuringALongLoad()
{
    RemoteWindow r;
    const QString big = r.dir.filePath(QStringLiteral("big.tfnet"));
    {
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("GENTYPE Default;\n");
        for (int i = 0; i < 20000; ++i)
            file.write(QStringLiteral("QUEUE Q%1 Default;\n").arg(i).toUtf8());
    }
    r.send("LOAD " + big.toUtf8() + ";\nGETRESULTS;\nCLOSE;\n");
    QTRY_COMPARE_WITH_TIMEOUT(r.read(), QByteArray("CLOSED_TALLYFLOW\n"), 20000);
    QTest::qWait(100);
    QCOMPARE(r.read(), QByteArray("CLOSED_TALLYFLOW\n"));
    QVERIFY(r.window->GetElements().size() < 20000); // canceled on the way
}

QTEST_MAIN(tst_WindowRemote)
#include "tst_windowremote.moc"

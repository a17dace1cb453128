/*
 * Checks how items show the progress of a run: a notification sets a highlight state, the state
 * decides the outline pen, and with animation on the item may wait while events are still handled.
 * The tests call the notifications directly, without running a simulation. Zero timers reveal
 * whether the event loop ran during a call. The animation settings are shared by all tests, so
 * they are reset after each one.
 */
#include "fixture_editor.h"

#include "editor/cTQCombi.h"
#include "editor/cTQFusionQueue.h"
#include "editor/cTQNormal.h"
#include "editor/cTQQueue.h"
#include "editor/cTQSettings.h"

#include <QTimer>
#include <QtTest>

// The items' reactions to the run's notifications: highlight states, and waits that keep the
// event loop running.
class tst_Animation : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void queueEntryHighlightsItAndItsFusionQueuesDuringTheWait();
    void withoutAnimationThereIsNoWait();
    void combiEndShowsRedThenReturnsToBlack();
    void normalAnimateHighlightsEvenWithoutAnimation();
};

void tst_Animation::cleanup()
{
    // Qt Test calls this after every test, failed ones included, so animation is off unless a test
    // turns it on.
    cTQSettings::setAnimate(false);
    cTQSettings::setAnimationDelay(0);
}

void tst_Animation::queueEntryHighlightsItAndItsFusionQueuesDuringTheWait()
{
    cEditorModel model;
    auto &queue = model.add<cTQQueue>({100, 100}, model.defaultType());
    auto &fusion = model.add<cTQFusionQueue>({300, 100}, "", queue.GetName());
    cTQSettings::setAnimate(true);
    cTQSettings::setAnimationDelay(1);
    // -2 is none of the states expected here, so it would show that the timer never fired.
    int seenQueue = -2, seenFusion = -2;
    // The timer can fire only from an event loop, so it reads the states while OnEntry() is
    // waiting.
    QTimer::singleShot(0, [&] {
        seenQueue = queue.highlightState();
        seenFusion = fusion.highlightState();
    });
    queue.OnEntry();
    QCOMPARE(seenQueue, 1);
    QCOMPARE(seenFusion, 1);
    QCOMPARE(queue.highlightState(), 0);
    QCOMPARE(fusion.highlightState(), 0);
    QCOMPARE(queue.outlinePen(), QPen(Qt::black, 1));
}

void tst_Animation::withoutAnimationThereIsNoWait()
{
    cEditorModel model;
    auto &queue = model.add<cTQQueue>({100, 100}, model.defaultType());
    auto &combi = model.add<cTQCombi>({300, 100});
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    queue.OnEntry();
    combi.OnStart();
    combi.BeforeEnd();
    // The timer was due at once, so had one of the three calls handled events, it would have fired
    // by now.
    QVERIFY(!ran);
    QCOMPARE(queue.highlightState(), -1);
    QCOMPARE(combi.highlightState(), -1);
    // Handles events until the timer fires, which proves that it was pending, and does so before
    // the captured variable goes away.
    QTRY_VERIFY(ran);
}

void tst_Animation::combiEndShowsRedThenReturnsToBlack()
{
    cEditorModel model;
    auto &combi = model.add<cTQCombi>({300, 100});
    cTQSettings::setAnimate(true);
    combi.BeforeEnd();
    // State 3 goes with the red pen of width 2 and lasts until OnEnd() sets it back to 0.
    QCOMPARE(combi.highlightState(), 3);
    QCOMPARE(combi.outlinePen(), QPen(Qt::red, 2));
    combi.OnEnd();
    QCOMPARE(combi.highlightState(), 0);
    combi.OnStart();
    QCOMPARE(combi.outlinePen(), QPen(Qt::green, 2));
}

void tst_Animation::normalAnimateHighlightsEvenWithoutAnimation()
{
    cEditorModel model;
    auto &normal = model.add<cTQNormal>({300, 100});
    normal.Animate();
    // Animation is off, yet the state is 0 and not the -1 that items left alone show above.
    QCOMPARE(normal.highlightState(), 0);
    QCOMPARE(normal.outlinePen(), QPen(Qt::black, 1));
}

QTEST_MAIN(tst_Animation)
#include "tst_animation.moc"

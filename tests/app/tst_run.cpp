// Running a model from the window: status line, action states, automatic pauses, stop, errors.
#include "appTestSupport.h"

#include "app/cResultsWindow.h"
#include "app/tfApp.h"
#include "editor/cDialogRes.h"
#include "editor/cTQCombi.h"
#include "editor/cTQLink.h"
#include "editor/cTQQueue.h"
#include "editor/cTQScene.h"
#include "editor/cTQView.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <functional>

namespace {

// Three trucks wait for one loader; each load takes 5, so the run ends at 15 with the clock
// advancing to 5, 10 and 15.
struct LoadingModel : WindowFixture
{
    // These pointers are borrowed: the elements live in the window's element map, so a pointer
    // must not be used once its element has been deleted.
    cTQQueue *trucks = nullptr;
    cTQQueue *loader = nullptr;
    cTQQueue *loaded = nullptr;
    cTQCombi *load = nullptr;

    // Trucks and loader both feed the combi, which returns the loader and passes its result to
    // loaded. With one loader the loads run one after another: 3 loads of 5 end at 5, 10 and 15.
    LoadingModel()
    {
        window->show();
        trucks = drop<cTQQueue>("Queue", {100, 100});
        loader = drop<cTQQueue>("Queue", {100, 250});
        load = drop<cTQCombi>("Combi", {250, 150});
        loaded = drop<cTQQueue>("Queue", {400, 100});
        trucks->SetInitialContentText("3");
        loader->SetInitialContentText("1");
        load->SetDurationText("5");
        link(trucks, load);
        link(loader, load);
        link(load, loader);
        link(load, loaded);
    }

    // The drop itself hands back no element, so the newest one is looked up by name afterwards.
    // The result is null when the tool made an element of another kind than Item.
    template <typename Item> Item *drop(const char *tool, QPoint at)
    {
        window->dropElement(QLatin1String(tool), at);
        return dynamic_cast<Item *>(window->FindElement(lastName()));
    }

    // The walk follows the container's own order, which says nothing about age, so the highest
    // serial decides. The map must hold at least one element, because the search starts from
    // begin() and reads it.
    std::string lastName() const
    {
        const auto &elements = window->GetElements();
        auto newest = elements.begin();
        for (auto it = elements.begin(); it != elements.end(); ++it)
            if (it->second->GetSerial() > newest->second->GetSerial())
                newest = it;
        return newest->first;
    }

    // Attaches both ends by direct calls instead of mouse drags; the end is tried once the start
    // has been accepted. A failing QVERIFY leaves just this helper, so the constructor goes on
    // with the test already marked as failed.
    void link(cTQNode *from, cTQNode *to)
    {
        auto *l = drop<cTQLink>("Link", {300, 300});
        QVERIFY(l->connectStart(from) && l->connectEnd(to));
    }

    QAction *action(const char *name) const { return window->findChild<QAction *>(name); }
    QCheckBox *box(const char *name) const { return window->findChild<QCheckBox *>(name); }
    QString status() const { return window->findChild<QLabel *>("statusLabel")->text(); }
    QString clock() const { return window->findChild<QLineEdit *>("simTimeField")->text(); }
    void setCode(const QString &code)
    {
        window->findChild<QTextEdit *>("codeEditor")->setPlainText(code);
    }
    // Results windows are found as children of the main window, so a test can count them without
    // knowing when they were opened.
    QList<cResultsWindow *> resultsWindows() const
    {
        return window->findChildren<cResultsWindow *>();
    }
};

// Samples the window on every pass of the event loop that a run makes, and calls back once
// at each pause (a user looking at the paused run, then pressing a button).
class RunObserver : public QObject
{
public:
    // Must be created before the run is triggered, because trigger() comes back when the run is
    // over. The model is held by reference and has to outlive the observer, which declaring it
    // first ensures.
    RunObserver(LoadingModel &model, std::function<void()> atPause = {})
        : m_model(model)
        , m_atPause(std::move(atPause))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { sample(); });
        // A timer of 0 ms fires on each pass of the event loop, including the passes made from
        // inside the run.
        m_timer.start(0);
    }

    QStringList statuses; // distinct texts in the order they showed
    QStringList pausedClocks;
    // Pause and run start as false and are OR-ed, so a single sample with the action enabled shows
    // up. Stop starts as true and is AND-ed, so it has to be enabled in every sample; with no
    // sample it stays true.
    bool pauseEnabledWhileRunning = false;
    bool stopEnabledWhileRunning = true;
    bool runEnabledWhileRunning = false;

private:
    void sample()
    {
        tfApp &w = *m_model.window;
        // Samples before and after a run are skipped, which keeps the edit mode text out of the
        // list.
        if (!w.runInProgress())
            return;
        // Just the last entry is compared, so a text that returns after a pause is listed again.
        if (statuses.isEmpty() || statuses.last() != m_model.status())
            statuses << m_model.status();
        if (w.IsPaused()) {
            if (m_inPause)
                return;
            // Set before the callback, so that later passes during the same pause do not report it
            // a second time.
            m_inPause = true;
            pausedClocks << m_model.clock();
            if (m_atPause)
                m_atPause();
            return;
        }
        // Two pauses count as two because a pass in between finds the run going and clears the
        // flag here.
        m_inPause = false;
        pauseEnabledWhileRunning |= m_model.action("pauseAction")->isEnabled();
        stopEnabledWhileRunning &= m_model.action("stopAction")->isEnabled();
        runEnabledWhileRunning |= m_model.action("runAction")->isEnabled();
    }

    LoadingModel &m_model;
    std::function<void()> m_atPause;
    QTimer m_timer;
    bool m_inPause = false;
};

} // namespace

// Each test builds its own LoadingModel, so no window or run state passes from one test to the
// next.
class tst_Run : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initAppTests(); }
    void singleRunShowsItsStatusAndTheResults();
    void multisimCountsTheReplications_data();
    void multisimCountsTheReplications();
    void timePausesAtOrBeyondTheValueUntilCleared_data();
    void timePausesAtOrBeyondTheValueUntilCleared();
    void stopWhilePausedEndsWithTheInformationBox();
    void stopDuringALongRunIsSeen();
    void queueCountsRepaintAfterEveryPaint();
    void expressionErrorShowsTheErrorBoxAndNoResults();
    void destructiveActionsAreRefusedDuringARun();
    void closingDuringARunEndsItWithoutResults();
};

// The whole run takes place inside trigger(): what the observer collected describes the run, and
// the checks on the window describe the state after it.
void tst_Run::singleRunShowsItsStatusAndTheResults()
{
    LoadingModel m;
    RunObserver observer(m);
    m.action("runAction")->trigger();

    QCOMPARE(observer.statuses, QStringList({"Status: Simulating single run."}));
    QVERIFY(observer.pauseEnabledWhileRunning);
    QVERIFY(observer.stopEnabledWhileRunning);
    QVERIFY(!observer.runEnabledWhileRunning);
    QCOMPARE(m.status(), QStringLiteral("Status: Edit mode."));
    QCOMPARE(m.clock(), QStringLiteral("15.00")); // the end time stays shown
    QVERIFY(m.action("runAction")->isEnabled());
    QVERIFY(!m.action("pauseAction")->isEnabled() && !m.action("stopAction")->isEnabled());
    QCOMPARE(m.window->GetRunning(), 0);

    const QList<cResultsWindow *> results = m.resultsWindows();
    QCOMPARE(results.size(), 1);
    QVERIFY(results.first()->isVisible() && results.first()->isSingle());
    // The line break after 15 is part of the match, so an end time such as 150 or 15.5 would not
    // pass.
    QVERIFY(QString::fromStdString(results.first()->content().summary)
                .contains(QStringLiteral("SimTime = 15\n")));
}

// Qt Test calls this first and then runs the test once per row. The column types must be the ones
// that QFETCH names in the test.
void tst_Run::multisimCountsTheReplications_data()
{
    QTest::addColumn<QByteArray>("jobs");
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<QString>("note");
    QTest::newRow("one after another")
        << QByteArray("1")
        << QStringList({"Status: Simulating multiple runs: 1 of 3",
                        "Status: Simulating multiple runs: 2 of 3",
                        "Status: Simulating multiple runs: 3 of 3"})
        << "Replications ran one after another: one process was asked for (TALLYFLOW_JOBS=1).";
    // The first replication here, the workers' progress, then the last replication here.
    QTest::newRow("in parallel") << QByteArray("2")
                                 << QStringList({"Status: Simulating multiple runs: 1 of 3",
                                                 "Status: Simulating multiple runs: 3 of 3"})
                                 << "Replications ran in parallel on 1 process.";
}

void tst_Run::multisimCountsTheReplications()
{
    QFETCH(QByteArray, jobs);
    QFETCH(QStringList, statuses);
    QFETCH(QString, note);
    // The variable is removed straight after the run and before the first comparison, since a
    // failing comparison returns at once and would leave it set for the tests that follow.
    qputenv("TALLYFLOW_JOBS", jobs);
    LoadingModel m;
    m.setCode(QStringLiteral("MULTISIM 3;"));
    RunObserver observer(m);
    m.action("runAction")->trigger();
    qunsetenv("TALLYFLOW_JOBS");

    // With workers the texts in between depend on timing, so first and last are compared; the full
    // list is checked just for the run with one job.
    QCOMPARE(observer.statuses.first(), statuses.first());
    QCOMPARE(observer.statuses.last(), statuses.last());
    if (jobs == "1")
        QCOMPARE(observer.statuses, statuses);
    // Unlike a single run, a run of several replications offers no pause, while stop stays
    // available.
    QVERIFY(!observer.pauseEnabledWhileRunning);
    QVERIFY(observer.stopEnabledWhileRunning);
    QCOMPARE(m.status(), QStringLiteral("Status: Edit mode."));
    QCOMPARE(m.resultsWindows().size(), 1);
    QVERIFY(!m.resultsWindows().first()->isSingle());
    QCOMPARE(QString::fromStdString(m.resultsWindows().first()->content().replicationsNote), note);
}

void tst_Run::timePausesAtOrBeyondTheValueUntilCleared_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("pauses");
    // The clock goes 0, 5, 10, 15. Both 0 and 5 are below 8, so 10 is the first halt, and 15 halts
    // as well because the box stays checked.
    QTest::newRow("8") << "8" << QStringList({"10.00", "15.00"});
    // A clock equal to the value already halts the run.
    QTest::newRow("15") << "15" << QStringList({"15.00"});
    // No number counts as 0: the first time advance (the start at 0) already pauses.
    QTest::newRow("empty") << "" << QStringList({"0.00", "5.00", "10.00", "15.00"});
    QTest::newRow("text") << "soon" << QStringList({"0.00", "5.00", "10.00", "15.00"});
}

void tst_Run::timePausesAtOrBeyondTheValueUntilCleared()
{
    QFETCH(QString, value);
    QFETCH(QStringList, pauses);
    LoadingModel m;
    m.box("timeBox")->setChecked(true);
    m.window->findChild<QLineEdit *>("timeValueField")->setText(value);
    bool pausedStates = true;
    RunObserver observer(m, [&] {
        // The states are read before the run is resumed, as resuming changes them.
        pausedStates &= m.action("runAction")->isEnabled() && m.action("stopAction")->isEnabled() &&
                        !m.action("pauseAction")->isEnabled();
        m.action("runAction")->trigger(); // resume; Time= stays checked
    });
    // Returns after the last pause has been resumed and the run has ended; the resuming triggers
    // happen inside this call.
    m.action("runAction")->trigger();

    QCOMPARE(observer.pausedClocks, pauses);
    QVERIFY(pausedStates);
    QCOMPARE(m.resultsWindows().size(), 1);
    // Halting must not change the outcome: the end time is that of a run without pauses.
    QVERIFY(QString::fromStdString(m.resultsWindows().first()->content().summary)
                .contains(QStringLiteral("SimTime = 15\n")));
}

void tst_Run::stopWhilePausedEndsWithTheInformationBox()
{
    LoadingModel m;
    m.box("nextEventBox")->setChecked(true);
    // The box opens while trigger() is still at work, so whatever answers it has to exist
    // beforehand.
    ModalAnswerer ok;
    RunObserver observer(m, [&] { m.action("stopAction")->trigger(); });
    m.action("runAction")->trigger();

    // One pause shows that stop ended the run instead of letting it go on to the next event. It
    // also guards the index used next.
    QCOMPARE(observer.pausedClocks.size(), 1);
    QVERIFY(observer.statuses.contains("Status: Paused at SimTime " + observer.pausedClocks[0]));
    QCOMPARE(ok.titles(), QStringList({"Information"}));
    QCOMPARE(ok.text(), QStringLiteral("Simulation stopped.\nSimulation was stopped by user.\n"));
    QCOMPARE(ok.icon(), QMessageBox::Information);
    QVERIFY(m.resultsWindows().isEmpty());
    QVERIFY(!m.window->runInProgress());
    QCOMPARE(m.status(), QStringLiteral("Status: Edit mode."));
    QVERIFY(m.action("runAction")->isEnabled() && !m.action("stopAction")->isEnabled());
    QCOMPARE(m.window->GetRunning(), 0);
}

// The window handles its events only every few milliseconds of a run; a long run still sees
// the stop action that a user presses meanwhile.
void tst_Run::stopDuringALongRunIsSeen()
{
    LoadingModel m;
    // Replaces the 3 trucks of the fixture. A hundred million loads cannot finish in 50 ms, so the
    // run is still going when the timer is due.
    m.trucks->SetInitialContentText("100000000"); // 5e8 time units of loading
    ModalAnswerer ok;
    // The timer can fire just when the run handles events; if it did not, the stop would come too
    // late. The window as context drops the call should the window be gone.
    QTimer::singleShot(50, m.window.get(), [&] { m.action("stopAction")->trigger(); });
    m.action("runAction")->trigger();

    QCOMPARE(ok.titles(), QStringList({"Information"}));
    QCOMPARE(ok.text(), QStringLiteral("Simulation stopped.\nSimulation was stopped by user.\n"));
    QVERIFY(m.resultsWindows().isEmpty());
    QCOMPARE(m.window->GetRunning(), 0);
}

// A queue asks for one repaint per frame however often its count changes; once the view has
// painted it, the next change asks again, so the count shown never stays behind.
void tst_Run::queueCountsRepaintAfterEveryPaint()
{
    LoadingModel m;
    // The test waits for real painting, which needs a window that is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m.window.get()));
    QSignalSpy changed(m.trucks->scene(), &QGraphicsScene::changed);
    // A single round would pass even if the pending mark were never cleared; the later rounds show
    // that a painted queue asks again.
    for (int round = 0; round < 3; ++round) {
        const qsizetype before = changed.count();
        // Two changes without an event loop pass between them fall into the same frame.
        m.trucks->Receive(std::make_unique<cResGen>(m.trucks->GetResType(), 1.0));
        m.trucks->Receive(std::make_unique<cResGen>(m.trucks->GetResType(), 1.0));
        QTRY_VERIFY2(changed.count() > before, qPrintable(QString::number(round)));
        QTRY_VERIFY(!m.trucks->isRepaintPending()); // the view paints the item
    }
    // Three rounds of two units of 1.0 make 6. The initial content of 3 is not in the count, as no
    // run has been started.
    QCOMPARE(m.trucks->CurCount, 6.0);
}

void tst_Run::expressionErrorShowsTheErrorBoxAndNoResults()
{
    LoadingModel m;
    // The plus has one operand, so evaluating the statement fails.
    m.setCode(QStringLiteral("SAVEVALUE x 1+;"));
    ModalAnswerer ok;
    m.action("runAction")->trigger();

    QCOMPARE(ok.titles(), QStringList({"Error"}));
    QCOMPARE(ok.icon(), QMessageBox::Critical);
    QCOMPARE(ok.text(),
             QStringLiteral("Incorrect number of arguments for operator or function in:1+"));
    QVERIFY(m.resultsWindows().isEmpty());
    QCOMPARE(m.status(), QStringLiteral("Status: Edit mode."));
    QVERIFY(m.action("runAction")->isEnabled());
}

void tst_Run::destructiveActionsAreRefusedDuringARun()
{
    LoadingModel m;
    m.box("nextEventBox")->setChecked(true);
    // The starting values make the checks below fail if the callback is never reached.
    int elements = 0;
    bool kindsLocked = false;
    bool undoRefused = false;
    RunObserver observer(m, [&] {
        m.action("resourcesAction")->trigger();
        kindsLocked = !m.window->resourcesDialog()->kindGroup()->isEnabled();
        m.window->resourcesDialog()->typeList()->setCurrentRow(0);
        // Selecting a row from code does not send itemClicked, so the signal is sent by hand. The
        // lock is checked again afterwards, because showing a type's data must not enable the
        // kinds.
        m.window->resourcesDialog()->typeList()->itemClicked(
            m.window->resourcesDialog()->typeList()->item(0));
        kindsLocked &= !m.window->resourcesDialog()->kindGroup()->isEnabled();
        m.window->resourcesDialog()->reject();
        // Cleared while paused, so that the resumed run goes to its end without calling this
        // again.
        m.box("nextEventBox")->setChecked(false);
        m.window->scene()->clearSelection();
        m.trucks->setSelected(true);
        QTest::keyClick(m.window->view(), Qt::Key_Delete);
        m.action("newAction")->trigger();
        undoRefused = !m.action("undoAction")->isEnabled();
        m.window->undo(); // as the shortcut would, were the action enabled
        m.action("selectAllAction")->trigger();
        m.action("duplicateAction")->trigger();
        elements = int(m.window->GetElements().size());
        m.action("runAction")->trigger();
    });
    m.action("runAction")->trigger();

    // Four nodes and four links. Delete and New would have lowered the number and Duplicate raised
    // it.
    QCOMPARE(elements, 8);
    QVERIFY(kindsLocked);
    QVERIFY(undoRefused);
    m.action("resourcesAction")->trigger();
    QVERIFY(m.window->resourcesDialog()->kindGroup()->isEnabled());
    m.window->resourcesDialog()->reject();
    QVERIFY(m.window->FindElement(m.trucks->GetName()));
    QCOMPARE(m.resultsWindows().size(), 1);
    // Once the run is over the same Delete goes through.
    m.trucks->setSelected(true);
    QTest::keyClick(m.window->view(), Qt::Key_Delete);
    // Deleting the queue removes one element of 8; the link attached to it stays in the model.
    QCOMPARE(int(m.window->GetElements().size()), 7);
}

void tst_Run::closingDuringARunEndsItWithoutResults()
{
    LoadingModel m;
    m.box("nextEventBox")->setChecked(true);
    ModalAnswerer dontSave(QMessageBox::No);
    // A failing QVERIFY in here leaves just the lambda, so the checks after the run are still
    // reached.
    RunObserver observer(m, [&] { QVERIFY(m.window->close()); });
    m.action("runAction")->trigger();

    QCOMPARE(observer.pausedClocks.size(), 1);
    // Closing ends the run by way of the stop request, and no results window opens for it.
    QVERIFY(m.window->IsStopRequested());
    QVERIFY(!m.window->isVisible());
    QVERIFY(m.resultsWindows().isEmpty());
    QVERIFY(!m.window->runInProgress());
    QCOMPARE(m.window->GetRunning(), 0);
    QVERIFY(QFile::exists(m.settingsPath()));
}

// Supplies main() with an application object. The moc output is included below because the class
// with Q_OBJECT is declared in this source file.
QTEST_MAIN(tst_Run)
#include "tst_run.moc"

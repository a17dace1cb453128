// Simulation control of the main window: the run command, the run, pause and stop actions,
// the automatic pauses and the return to editing.
#include "app/tfApp.h"

#include "app/cChartsWindow.h"
#include "app/cEndSignals.h"
#include "app/cExperimentDialog.h"
#include "app/cParallelReplications.h"
#include "app/cPlannerReport.h"
#include "app/cResultsTables.h"
#include "app/cResultsWindow.h"
#include "app/traceDialog.h"
#include "editor/cTQNetworkElement.h"
#include "editor/cTQScene.h"
#include "editor/cTQView.h"
#include "engine/cException.h"
#include "engine/cLink.h"
#include "engine/cNetworkElement.h"
#include "language/cModelCode.h"
#include "language/cRunCommand.h"
#include "remote/cRemoteChannel.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QTextEdit>

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>

namespace {

const char *const StopMessage = "Simulation stopped.\nSimulation was stopped by user.\n";

QString clockText(double simTime)
{
    return QString::number(simTime, 'f', 2);
}

std::vector<std::string> toLines(const QStringList &lines)
{
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const QString &line : lines)
        out.push_back(line.toStdString());
    return out;
}

// Marks a run command in progress for as long as it executes, exceptions included; changed
// is called after each change of the flag.
class RunScope
{
public:
    RunScope(bool &flag, std::function<void()> changed)
        : m_flag(flag)
        , m_changed(std::move(changed))
    {
        m_flag = true;
        m_changed();
    }
    ~RunScope()
    {
        m_flag = false;
        m_changed();
    }
    RunScope(const RunScope &) = delete;
    RunScope &operator=(const RunScope &) = delete;

private:
    bool &m_flag;
    std::function<void()> m_changed;
};

} // namespace

// The engine-level run command, with the window's status line and actions per replication;
// the model stays in its end-of-run state for the results windows.
bool tfApp::runSimulation()
{
    if (m_runInProgress)
        return false;
    refuseRefusedTexts();
    RunScope scope(m_runInProgress, [this] {
        lockResourceKinds();
        updateEditActions();
    });
    setUserStop(false);
    closeTraceWindows();
    std::vector<std::string> remoteLines = toLines(m_pendingRemoteLines);
    m_pendingRemoteLines.clear();
    tRunOptions options;
    options.returnToEditing = false;
    options.replicationSeed = m_replicationSeed;
    if (m_seedBase)
        options.clockSeconds = [base = *m_seedBase] { return base; };
    options.replicationStarting = [this](int replication, int runs) {
        showReplication(replication, runs);
    };
    if (!m_workerMode) {
        if (!m_replicationFarm)
            m_replicationFarm = std::make_unique<cParallelReplications>(
                *this, cParallelReplications::tHost{
                           [this](const QString &path) { return writeModelCopy(path); },
                           [this] { return replicationsRefusal(); },
                           [this] { return m_userStop || IsStopRequested(); },
                           [this](int done, int runs) {
                               setRunActions(RunActions::Running); // several: no pause
                               m_statusLabel->setText(
                                   tr("Status: Simulating multiple runs in parallel: %1 of %2 done")
                                       .arg(QString::number(done), QString::number(runs)));
                           }});
        options.farm = m_replicationFarm.get();
    }
    RunModel(*this, remoteLines, m_codeEditor->toPlainText().toStdString(), options);
    return true;
}

std::string tfApp::replicationsRefusal() const
{
    // What the user watches or stops at happens in every replication only here.
    if (m_settings.animate && isVisible())
        return "the run is animated";
    if (m_halts.clockAdvance || m_halts.nextEvent || m_halts.atTime)
        return "a pause is set";
    return {};
}

// A field that holds a text its element refused shows what the user meant; a run would use
// the expression in force instead, so it waits until the user fixes or cancels the text.
// The elements are named and selected.
void tfApp::refuseRefusedTexts()
{
    QStringList named;
    for (const auto &[name, element] : GetElements()) {
        cTQNetworkElement *item = cTQNetworkElement::fromElement(element.get());
        if (!item || !item->hasRefusals())
            continue;
        if (named.isEmpty())
            m_scene->clearSelection();
        item->setSelected(true);
        QStringList keys;
        for (const auto &[key, refusal] : item->refusals())
            keys << QString::fromStdString(key);
        named << QStringLiteral("%1 (%2)").arg(QString::fromStdString(name), keys.join(", "));
    }
    if (named.isEmpty())
        return;
    throw cException(eErrorCode::Validation,
                     tr("The run cannot start while these elements hold refused texts: %1")
                         .arg(named.join(", "))
                         .toStdString());
}

void tfApp::showReplication(int replication, int runs)
{
    processEventsAtNextCycle();
    if (runs < 2) {
        m_statusLabel->setText(tr("Status: Simulating single run."));
        return;
    }
    setRunActions(RunActions::Running);
    m_statusLabel->setText(tr("Status: Simulating multiple runs: %1 of %2")
                               .arg(QString::number(replication + 1), QString::number(runs)));
}

void tfApp::runCodeLines(const std::vector<std::string> &lines, bool declarationsOnly)
{
    ParseCode(lines, declarationsOnly);
    RunInitStatements();
    InitStatements().clear();
}

void tfApp::startRun()
{
    if (IsPaused()) {
        SetPaused(false);
        setRunActions(RunActions::Running);
        return;
    }
    if (m_runInProgress) // a remote run command is executing
        return;
    m_simTimeField->setText(clockText(0.0));
    setRunActions(RunActions::Running);
    // The window's runs keep their series for the charts; other runs go without.
    GetRunRecord().SetEnabled(true);
    try {
        runSimulation();
        // The field shows where the run ended (the mean end of several runs), as the results do.
        const tResultsSource ended = tResultsSource::FromNetwork(*this);
        if (!ended.means.empty())
            m_simTimeField->setText(clockText(ended.means.front()));
        m_lastReport =
            std::make_unique<tPlannerReport>(tPlannerReport::FromRun(*this, modelName()));
        // A run ended by closing the window shows no windows the program is about to lose.
        if (!IsStopRequested()) {
            showResults();
            openTraceWindows();
        }
    } catch (const cException &e) {
        if (e.GetErrorCode() == eErrorCode::Validation)
            selectUnconnectedLinks();
        showRunError(e.GetErrorCode(), QString::fromStdString(e.GetMessage()));
    }
    GetRunRecord().SetEnabled(false);
    ResetModel();
}

// The links a failed start names are shown selected, so that the user finds them.
void tfApp::selectUnconnectedLinks()
{
    bool first = true;
    for (const auto &[name, element] : GetElements()) {
        auto *link = dynamic_cast<cLink *>(element.get());
        if (!link || (link->GetPredecessor() && link->GetSuccessor()))
            continue;
        if (std::exchange(first, false))
            m_scene->clearSelection();
        if (cTQNetworkElement *item = cTQNetworkElement::fromElement(element.get()))
            item->setSelected(true);
    }
}

void tfApp::showRunError(eErrorCode code, const QString &message)
{
    if (code < eErrorCode::Stop)
        QMessageBox::critical(nullptr, tr("Error"), message);
    else if (code == eErrorCode::Stop)
        QMessageBox::information(nullptr, tr("Information"), message);
}

void tfApp::pauseRun()
{
    SetPaused(true);
    m_simTimeField->setText(clockText(GetSimTime()));
    setRunActions(RunActions::Paused);
    const QString running = m_statusLabel->text();
    m_statusLabel->setText(tr("Status: Paused at SimTime %1").arg(clockText(GetSimTime())));
    // Waiting for events instead of polling them keeps a paused run from spinning a core.
    while (IsPaused() && !IsStopRequested()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        throwIfStopRequested();
    }
    m_statusLabel->setText(running);
    // The window shows the resumed run at once.
    processEventsAtNextCycle();
}

// The exception is raised where the run regains control, not inside Qt's event dispatch,
// which exceptions must not cross.
void tfApp::stopRun()
{
    setUserStop(true);
    SetPaused(false);
    m_remote->handler().abortGet(); // a run waiting for the controller's answer stops too
}

// The user was not asked about the changes, so they stay recoverable.
void tfApp::endOnSignal(int signal)
{
    autosave();
    m_keepRecoveryCopy = true;
    RequestStop();
    SetPaused(false);
    m_remote->handler().abortGet();
    QCoreApplication::exit(cEndSignals::exitStatus(signal));
}

void tfApp::throwIfStopRequested() const
{
    if (m_userStop)
        throw cException(eErrorCode::Stop, StopMessage);
}

void tfApp::setRunActions(RunActions state)
{
    // Several replications cannot be paused by the action (the automatic pauses still apply).
    const bool several = m_runInProgress && GetNumRuns() > 1;
    m_runAction->setEnabled(state != RunActions::Running);
    m_pauseAction->setEnabled(state == RunActions::Running && !several);
    m_stopAction->setEnabled(state != RunActions::Editing);
    updateEditActions();
}

void tfApp::ResetModel()
{
    cNetwork::ResetModel();
    setUserStop(false);
    setRunActions(RunActions::Editing);
    m_statusLabel->setText(tr("Status: Edit mode."));
    m_view->viewport()->update();
    m_pendingRemoteLines.clear();
    for (const auto &[name, element] : GetElements()) {
        element->Reset();
        if (cTQNetworkElement *item = cTQNetworkElement::fromElement(element.get()))
            unhighlight(*item);
    }
}

// Back to the editing pen; the item's own view shows it at once.
void tfApp::unhighlight(cTQNetworkElement &item)
{
    item.setHighlight(0);
    if (QGraphicsScene *scene = item.scene(); scene && !scene->views().isEmpty())
        scene->views().first()->viewport()->update();
}

void tfApp::setUserStop(bool stop)
{
    m_userStop = stop;
    SetNotifyWanted(m_userStop || m_halts.nextEvent);
}

void tfApp::updateHalts()
{
    m_halts.clockAdvance = m_clockAdvanceBox->isChecked();
    m_halts.nextEvent = m_nextEventBox->isChecked();
    m_halts.atTime = m_timeBox->isChecked();
    m_halts.time = m_timeValueField->text().toDouble();
    SetNotifyWanted(m_userStop || m_halts.nextEvent);
}

// Called at the hook points only while a stop or a pause at the next event is pending.
void tfApp::Notify()
{
    if (m_workerMode)
        return;
    throwIfStopRequested();
    if (m_halts.nextEvent)
        pauseRun();
}

void tfApp::AfterTimeAdvance()
{
    cNetwork::AfterTimeAdvance();
    if (m_workerMode)
        return;
    if (m_settings.animate)
        m_simTimeField->setText(clockText(GetSimTime()));
    if (m_halts.clockAdvance)
        pauseRun();
    else if (m_halts.atTime && GetSimTime() >= m_halts.time)
        pauseRun();
}

namespace {
// One pass of the event loop costs more than an engine cycle (it polls the window system and
// repaints what changed): within a run, pending events are handled once some time has gone by,
// which the user cannot tell from every cycle; the clock is read every few cycles only. The
// time grows with the cost of the last pass, so that passes take about a twentieth of the run
// however much there is to repaint, and stays short enough for the window to answer at once.
constexpr auto kMinEventInterval = std::chrono::milliseconds(4);
constexpr auto kMaxEventInterval = std::chrono::milliseconds(50);
constexpr int kEventIntervalPerPass = 19;
constexpr int kCyclesBetweenClockReads = 16;
} // namespace

void tfApp::ProcessEvents()
{
    if (m_workerMode)
        return;
    if (++m_cyclesSinceClockRead >= kCyclesBetweenClockReads) {
        m_cyclesSinceClockRead = 0;
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastEventPass >= m_eventInterval) {
            QCoreApplication::processEvents();
            m_lastEventPass = std::chrono::steady_clock::now();
            const auto pass = m_lastEventPass - now;
            m_eventInterval = std::clamp<std::chrono::steady_clock::duration>(
                pass * kEventIntervalPerPass, kMinEventInterval, kMaxEventInterval);
        }
    }
    throwIfStopRequested();
}

// A replication that starts or a run that resumes is shown at once, however short it is.
void tfApp::processEventsAtNextCycle()
{
    m_cyclesSinceClockRead = kCyclesBetweenClockReads;
    m_lastEventPass = {};
    m_eventInterval = kMinEventInterval;
}

void tfApp::showResults()
{
    auto *window = new cResultsWindow(this, *this, &m_resultsText);
    if (m_lastReport)
        window->layout()->addWidget(cChartsWindow::ReportButtons(
            window, std::make_shared<const tPlannerReport>(*m_lastReport)));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

void tfApp::openTraceWindows()
{
    for (traceDialog *window : traceDialog::openTraceWindows(GetRunOutput()))
        m_traceWindows << window;
}

void tfApp::closeTraceWindows()
{
    for (const QPointer<traceDialog> &window : std::as_const(m_traceWindows))
        delete window.data();
    m_traceWindows.clear();
}

void tfApp::showExperimentDialog()
{
    auto *dialog = new cExperimentDialog(*this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

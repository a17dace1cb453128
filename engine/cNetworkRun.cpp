// The run of cNetwork: validation, the run loop, the attempt list, time advance and resets.
#include "engine/DefaultExpression.h"
#include "engine/cActInstance.h"
#include "engine/cException.h"
#include "engine/cLink.h"
#include "engine/cNetwork.h"
#include "engine/cNodeActCombi.h"
#include "engine/cNodeAuxFork.h"
#include "engine/cResType.h"
#include "engine/cTraceText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {
const char *const FailedToStart = "Simulation failed to start.\n";
// Starts within one attempt scan (one simulation time) beyond which the scan would go on for
// ever (a draw that takes nothing, so the attempt always succeeds); no real operation comes
// near it, and stopping there keeps the instances from exhausting memory.
constexpr long kMaxStartsPerScan = 1000000;
// Within a long scan the user's stop is still seen after this many starts.
constexpr long kStartsBetweenEvents = 1000;

[[noreturn]] void FailEndlessStarts(cNodeActCombi &combi, double simTime)
{
    std::string message = "Combi \"" + combi.Name() + "\" started " +
                          std::to_string(kMaxStartsPerScan) + " instances at time ";
    AppendFixed(message, simTime, 2);
    message += " and would go on without end: its draws take nothing from its queues.";
    combi.Throw(eErrorCode::Validation, message);
}
} // namespace

void cNetwork::Schedule(cActInstance &instance)
{
    if (m_running == 1)
        m_calendar.Schedule(&instance, instance.EndTime);
}

// The links without both ends, by name, for the message that names them.
std::string cNetwork::UnconnectedLinks() const
{
    std::string names;
    for (auto &[name, element] : m_elements) {
        const tElementView *view = FindView(name);
        if (view && view->link && (!view->link->GetPredecessor() || !view->link->GetSuccessor()))
            names += (names.empty() ? "" : ", ") + name;
    }
    return names;
}

void cNetwork::Validate() const
{
    for (auto &[name, element] : m_elements) {
        const tElementView *view = FindView(name);
        if (view && view->link && (!view->link->GetPredecessor() || !view->link->GetSuccessor()))
            element->Throw(eErrorCode::Validation,
                           std::string(FailedToStart) +
                               "One or more links not connected properly: " + UnconnectedLinks() +
                               ".");
        if (auto *combi = FindCombi(name); combi && combi->GetInLinks().empty())
            element->Throw(eErrorCode::Validation,
                           std::string(FailedToStart) + "Combi \"" + name +
                               "\" does not have any inlinks and will be started infinitely.");
        if (auto *fork = dynamic_cast<cNodeAuxFork *>(element.get());
            fork && fork->GetOutLinks().empty())
            element->Throw(eErrorCode::Validation,
                           std::string(FailedToStart) + "Fork \"" + name +
                               "\" does not have any outlinks which causes a logical error "
                               "in the model.");
    }
}

void cNetwork::Simulate()
{
    Validate();
    // The series are given back however the run ends: a queue must not write into a record
    // that the next replication empties.
    struct tRecording
    {
        cNetwork &network;
        explicit tRecording(cNetwork &n)
            : network(n)
        {
            network.m_runRecord.Attach(network);
        }
        ~tRecording() { network.m_runRecord.Detach(network); }
        tRecording(const tRecording &) = delete;
        tRecording &operator=(const tRecording &) = delete;
    } recording(*this);
    BeforeTimeAdvance();
    SimTime = 0.0;
    AfterTimeAdvance();
    RunLoop();
}

bool cNetwork::EndConditionHolds() const
{
    return m_endCondition.Evaluate({}) != 0.0; // not-a-number holds too
}

void cNetwork::RunLoop()
{
    for (auto &[name, combi] : m_combis) {
        combi->SetAttemptPending(true);
        combi->NoteConditionReads();
    }
    for (;;) {
        if (EndConditionHolds() && !m_stopRequested) {
            NoteRunEnd(tRunEnd::Kind::EndCondition);
            return;
        }
        ProcessEvents();
        if (m_limited)
            CheckWallLimit();
        BuildAttemptList();
        AttemptScan();
        if (m_stopRequested) {
            NoteRunEnd(tRunEnd::Kind::Stopped);
            return;
        }
        if (EndConditionHolds()) {
            NoteRunEnd(tRunEnd::Kind::EndCondition);
            return;
        }
        if (!AdvanceTime()) {
            NoteRunEnd(m_stopRequested ? tRunEnd::Kind::Stopped : tRunEnd::Kind::NothingToStart);
            return;
        }
    }
}

namespace {
// The wall clock is read every this many cycles: cheap next to a cycle, and soon enough.
constexpr unsigned kCyclesBetweenLimitReads = 64;

std::string GeneralText(double value)
{
    char text[32];
    const auto written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return std::string(text, written.ptr);
}
} // namespace

void cNetwork::StartLimits()
{
    m_limited = m_limits.wallSeconds > 0.0 || m_limits.simTime > 0.0;
    m_cyclesUntilClockRead = 0;
    if (m_limits.wallSeconds > 0.0)
        m_wallDeadline = std::chrono::steady_clock::now() +
                         std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             std::chrono::duration<double>(m_limits.wallSeconds));
}

void cNetwork::CheckWallLimit()
{
    if (m_limits.wallSeconds <= 0.0 || m_cyclesUntilClockRead-- > 0)
        return;
    m_cyclesUntilClockRead = kCyclesBetweenLimitReads;
    if (std::chrono::steady_clock::now() >= m_wallDeadline)
        throw cException(eErrorCode::Limit, "The run was stopped: it reached its time limit of " +
                                                GeneralText(m_limits.wallSeconds) + " s.");
}

void cNetwork::CheckSimTimeLimit(double nextTime) const
{
    if (m_limits.simTime > 0.0 && nextTime > m_limits.simTime)
        throw cException(eErrorCode::Limit, "The run was stopped: the next event at time " +
                                                GeneralText(nextTime) +
                                                " lies beyond its simulated-time limit of " +
                                                GeneralText(m_limits.simTime) + '.');
}

void cNetwork::NoteRunEnd(tRunEnd::Kind kind, std::string error)
{
    m_runEnd.kind = kind;
    m_runEnd.time = SimTime;
    m_runEnd.condition = m_endCondition.GetText();
    m_runEnd.error = std::move(error);
}

std::string cNetwork::RunEndText(bool lastOfSeveral) const
{
    using Kind = tRunEnd::Kind;
    if (m_runEnd.kind == Kind::None)
        return {};
    const std::string at = " at time " + GeneralText(m_runEnd.time);
    std::string text = lastOfSeveral ? "The last run" : "The run";
    switch (m_runEnd.kind) {
    case Kind::EndCondition:
        text += " ended" + at + ": its end condition " + m_runEnd.condition + " held.";
        break;
    case Kind::NothingToStart:
        text += " ended" + at + ": nothing was left to start and nothing was in progress";
        // "0" is what a model without SIMULATECONDITION has.
        text += m_runEnd.condition == "0"
                    ? ", and it has no end condition."
                    : ", while its end condition " + m_runEnd.condition + " did not hold.";
        break;
    case Kind::Stopped: text += " was stopped by the user" + at + '.'; break;
    case Kind::Limit: text += " was stopped" + at + ": " + m_runEnd.error; break;
    case Kind::Error: {
        std::string error = m_runEnd.error.substr(0, m_runEnd.error.find_last_not_of('\n') + 1);
        std::replace(error.begin(), error.end(), '\n', ' ');
        text += " ended" + at + " with an error: " + error;
        break;
    }
    case Kind::None: break;
    }
    return text;
}

void cNetwork::AttemptScan()
{
    long starts = 0;
    // Counted down rather than divided at every start.
    long startsUntilEvents = kStartsBetweenEvents;
    for (;;) {
        bool succeeded = false;
        bool zeroDurationStart = false;
        for (cNodeActCombi *combi : m_attemptList) {
            if (!combi->CanAttempt())
                continue;
            while (combi->Attempt()) {
                succeeded = true;
                if (--startsUntilEvents == 0) {
                    startsUntilEvents = kStartsBetweenEvents;
                    starts += kStartsBetweenEvents;
                    if (starts >= kMaxStartsPerScan)
                        FailEndlessStarts(*combi, SimTime);
                    ProcessEvents();
                    if (m_limited)
                        CheckWallLimit();
                }
                // Its end, due now, must be processed before anything else is attempted.
                if (combi->GetLastDuration() == 0.0 && m_running == 1) {
                    zeroDurationStart = true;
                    break;
                }
            }
        }
        if (zeroDurationStart || !succeeded)
            return;
    }
}

void cNetwork::BuildAttemptList()
{
    // Plain-number priorities and the same Combis (no registration, removal or rename since,
    // and a list emptied by a reset is stale): the order cannot have changed.
    if (!m_attemptOrderStale && m_attemptListGeneration == cNameGeneration::Current())
        return;
    m_attemptList.clear();
    m_attemptOrderStale = false;
    m_attemptListGeneration = cNameGeneration::Current();
    for (auto &[name, combi] : m_combis) {
        m_attemptOrderStale = m_attemptOrderStale || !combi->HasPlainPriority();
        const int p = combi->OrderingPriority();
        auto position = m_attemptList.begin();
        for (; position != m_attemptList.end(); ++position) {
            const int q = (*position)->OrderingPriority();
            if (q < p || (q == p && (*position)->GetSerial() >= combi->GetSerial()))
                break;
        }
        m_attemptList.insert(position, combi);
    }
}

bool cNetwork::AdvanceTime()
{
    // What holds from now until the clock moves on.
    if (m_runRecord.IsSampling())
        m_runRecord.Sample(SimTime);
    if (m_running != 1 || m_calendar.IsEmpty())
        return false;
    if (m_limited)
        CheckSimTimeLimit(m_calendar.FirstTime());
    BeforeTimeAdvance();
    if (m_calendar.IsEmpty())
        return false;
    SimTime = m_calendar.FirstTime();
    AfterTimeAdvance();
    EndDueInstances();
    return true;
}

void cNetwork::EndDueInstances()
{
    // Ends scheduled meanwhile for the present time follow the ones already due.
    while (!m_calendar.IsEmpty() && m_calendar.FirstTime() == SimTime) {
        cActInstance *instance = m_calendar.PopFirst();
        if (m_stopRequested)
            return;
        // A removed activity took its entries along: the instance is still there.
        instance->Activity->EndInstance(*instance);
    }
}

void cNetwork::ResetRun()
{
    m_paused = false;
    m_calendar.Clear();
    m_attemptList.clear();
    m_attemptOrderStale = true;
    SimTime = 0.0;
    m_context.SetCurrentInstance(nullptr);
    m_currentResource = nullptr;
    ResetTrace();
    for (auto &[name, type] : m_resTypes)
        if (auto *characterized = dynamic_cast<cResTypeChar *>(type.get()))
            characterized->ResetInstanceCounter();
    for (auto &[name, element] : m_elements)
        element->Reset();
}

void cNetwork::ClearLanguageTables()
{
    m_context.ClearNamedValues();
    m_saveValues.clear();
    m_variables.clear();
    // ADDTORESULTS entries are made again by every run command, like the other statements.
    m_results.clear();
    m_numRuns = 1;
    m_initStatements.clear();
    m_beforeTimeAdvance.clear();
    m_afterTimeAdvance.clear();
    m_ifHooks.clear();
}

void cNetwork::ResetModel()
{
    ResetRun();
    // Hooks stay attached for every replication of a run command; they go with it.
    for (auto &[name, element] : m_elements)
        element->ForgetRunCommand();
    ClearLanguageTables();
    m_endCondition = DefaultExpression("0");
    m_running = 0;
}

void cNetwork::RunStatements(tStatementList &statements)
{
    // By index: a statement may run the whole simulation (SIMULATE) meanwhile.
    for (std::size_t i = 0; i < statements.size(); ++i)
        statements[i]->Execute();
}

bool cNetwork::RunInitStatements()
{
    RunStatements(m_initStatements);
    return true;
}

void cNetwork::BeforeTimeAdvance()
{
    RunStatements(m_beforeTimeAdvance);
}

void cNetwork::AfterTimeAdvance()
{
    RunStatements(m_afterTimeAdvance);
    if (!m_ifHooks.empty()) // as RunIfHooks would find, without the call at every advance
        RunIfHooks();
}

// The run of cNetwork: validation, the run loop, the attempt list, time advance and resets.
#include "engine/DefaultExpression.h"
#include "engine/cActInstance.h"
#include "engine/cLink.h"
#include "engine/cNetwork.h"
#include "engine/cNodeActCombi.h"
#include "engine/cNodeAuxFork.h"
#include "engine/cTraceText.h"
#include "engine/cResType.h"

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

void cNetwork::Validate() const
{
    for (auto &[name, element] : m_elements) {
        const tElementView *view = FindView(name);
        if (view && view->link && (!view->link->GetPredecessor() || !view->link->GetSuccessor()))
            element->Throw(eErrorCode::Validation,
                           std::string(FailedToStart) + "One or more links not connected properly.");
        if (auto *combi = FindCombi(name); combi && combi->GetInLinks().empty())
            element->Throw(eErrorCode::Validation,
                std::string(FailedToStart) + "Combi \"" + name
                    + "\" does not have any inlinks and will be started infinitely.");
        if (auto *fork = dynamic_cast<cNodeAuxFork *>(element.get());
            fork && fork->GetOutLinks().empty())
            element->Throw(eErrorCode::Validation,
                std::string(FailedToStart) + "Fork \"" + name
                    + "\" does not have any outlinks which causes a logical error "
                      "in the model.");
    }
}

void cNetwork::Simulate()
{
    Validate();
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
    for (auto &[name, combi] : m_combis)
        combi->SetAttemptPending(true);
    for (;;) {
        if (EndConditionHolds() && !m_stopRequested)
            return;
        ProcessEvents();
        BuildAttemptList();
        AttemptScan();
        if (EndConditionHolds() || m_stopRequested)
            return;
        if (!AdvanceTime())
            return;
    }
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
    if (m_running != 1 || m_calendar.IsEmpty())
        return false;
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

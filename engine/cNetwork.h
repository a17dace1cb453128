#pragma once
// The model container: owns the element registry, the combi table, the resource types, the
// expression context and language tables, the statement lists and hooks, the run state and
// calendar, the event trace and the run output. Exactly one exists per process; its
// constructor publishes it through Instance(). The application derives its main window from
// it and reaches the engine, and is reached by it, only through the virtual operations.
// Used from the user-interface thread only (IF conditions excepted, which only read).
#include "engine/cEventCalendar.h"
#include "engine/cEventTrace.h"
#include "engine/cNameGeneration.h"
#include "engine/cNameIndex.h"
#include "engine/cPlannerSettings.h"
#include "engine/cRunOutput.h"
#include "engine/cRunRecord.h"
#include "language/cExpression.h"
#include "language/cExpressionContext.h"
#include "language/cStatement.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class cNetworkElement;
class cNode;
class cNodeAct;
class cNodeActCombi;
class cNodeQueue;
class cLink;
class cReleasers;
class cResType;
class cResChar;

// Typed views of a registered element, found once at registration so that the name
// resolution needs no casts at run time. Pointers are null where the element is not that kind.
struct tElementView
{
    cNetworkElement *element = nullptr;
    cNode *node = nullptr;
    cNodeAct *activity = nullptr;
    cNodeQueue *queue = nullptr;
    cLink *link = nullptr;
    cReleasers *releaser = nullptr;
};

// Why the last simulation ended, for the results, the headless output and the controller.
struct tRunEnd
{
    enum class Kind { None, EndCondition, NothingToStart, Stopped, Limit, Error };
    Kind kind = Kind::None;
    double time = 0.0;
    std::string condition; // the end condition's text at that moment
    std::string error;     // the error's message
};

// Bounds the batch forms put on a run; a run that reaches one ends with a cException of code
// 6. Zero or less means no bound.
struct tRunLimits
{
    double wallSeconds = 0.0; // real time since the run command started
    double simTime = 0.0;     // the clock never moves beyond it
};

using tElementRegistry = std::map<std::string, std::shared_ptr<cNetworkElement>, std::less<>>;
using tIfHook = std::pair<std::shared_ptr<cExpression>, std::unique_ptr<cStatement>>;

class cNetwork
{
public:
    static constexpr std::size_t TraceLimit = 50000;
    static constexpr const char *TraceHeader =
        "*SNo*,*SimTime*,*Action*,*NodeName*,*AttemptResult*,*ActStartTime*,*ActEndTime*,"
        "*QCurCount*,*QTotCount*,*FStrength*,*FSucc*\n";

    cNetwork();
    virtual ~cNetwork();
    cNetwork(const cNetwork &) = delete;
    cNetwork &operator=(const cNetwork &) = delete;

    // The process-wide model; null before the first cNetwork is made and after it is gone.
    static cNetwork *Instance() { return s_instance; }
    // The names of the links without both ends, in name order, joined by ", ".
    std::string UnconnectedLinks() const;

    // Advanced by every change that can make a name of the language resolve to something else:
    // a model made or destroyed, elements registered, removed or renamed, link ends attached
    // or detached, resource types added, removed or renamed, names declared. A name binding
    // cached by an expression is valid while the generation is the one it was made in.
    static std::uint64_t GetNameGeneration() { return cNameGeneration::Current(); }
    static void AdvanceNameGeneration() { cNameGeneration::Advance(); }

    // --- Operations the application may extend, in this order.
    // Clears run results and the language tables; back to editing.
    virtual void ResetModel();
    // Moves the clock to the next end and ends every instance due; false when the run ends.
    virtual bool AdvanceTime();
    // Called at every hook point just before its statements run, while notifications are
    // wanted (always, unless the application says otherwise).
    virtual void Notify();
    // The hook points' call: none while the application has nothing to do there.
    void NotifyIfWanted()
    {
        if (m_notifyWanted)
            Notify();
    }
    void SetNotifyWanted(bool wanted) { m_notifyWanted = wanted; }
    bool IsNotifyWanted() const { return m_notifyWanted; }
    // Runs the initialisation list in order.
    virtual bool RunInitStatements();
    virtual void BeforeTimeAdvance();
    // The AFTERTIMEADVANCE statements, then the IF hooks.
    virtual void AfterTimeAdvance();
    // The remote controller's value of a name (no engine behaviour).
    virtual double Get(const std::string &name);
    // A message for the remote controller (no engine behaviour).
    virtual void Message(const std::string &text);
    // Lets the user interface process its pending events (no engine behaviour).
    virtual void ProcessEvents();

    // --- Model code (the bodies live with the statement language).
    void ParseCode(const std::vector<std::string> &lines, bool declarationsOnly);
    void AddInitialContents();
    void RunIfHooks();
    void StartResults();
    void CollectReplication();

    // --- Registry. The registry owns the elements; lookups never insert.
    // Registers under the element's current name (and in the combi table for a Combi);
    // false when the name is taken or invalid.
    bool AddElement(std::shared_ptr<cNetworkElement> element);
    // Detaches the element's links and drops it from the registry.
    bool RemoveElement(std::string_view name);
    // Every element: links first lose their ends, then the registry is emptied.
    void ClearElements();
    // Moves a registry entry; called by Rename.
    void MoveElement(const std::string &oldName, const std::string &newName);
    bool HasElement(std::string_view name) const { return m_elements.count(name) != 0; }
    cNetworkElement *FindElement(std::string_view name) const;
    const tElementView *FindView(std::string_view name) const;
    cNode *FindNode(std::string_view name) const;
    cNodeAct *FindActivity(std::string_view name) const;
    cNodeActCombi *FindCombi(std::string_view name) const;
    cNodeQueue *FindQueue(std::string_view name) const;
    cLink *FindLink(std::string_view name) const;
    const tElementRegistry &GetElements() const { return m_elements; }
    const std::map<std::string, cNodeActCombi *, std::less<>> &GetCombis() const
    {
        return m_combis;
    }

    // --- Resource types, owned here.
    cResType *AddResType(std::unique_ptr<cResType> type);
    cResType *FindResType(std::string_view name) const;
    // Destroys the type; its holders are unbound.
    bool RemoveResType(std::string_view name);
    // Takes the type out of the table without destroying it; null when there is none.
    std::unique_ptr<cResType> TakeResType(std::string_view name);
    // Renames the type in place, so its holders keep the same object; false when oldName is
    // absent or newName is taken.
    bool RenameResType(std::string_view oldName, const std::string &newName);
    void ClearResTypes();
    const std::map<std::string, std::unique_ptr<cResType>, std::less<>> &GetResTypes() const
    {
        return m_resTypes;
    }
    // Characterized resources by name (filled by INIT); not owned.
    std::map<std::string, cResChar *, std::less<>> &CharResources() { return m_charResources; }

    // --- Language tables and lists.
    cExpressionContext &GetContext() { return m_context; }
    const cExpressionContext &GetContext() const { return m_context; }
    std::map<std::string, double, std::less<>> &SaveValues() { return m_saveValues; }
    const std::map<std::string, double, std::less<>> &SaveValues() const { return m_saveValues; }
    std::map<std::string, std::unique_ptr<cExpression>, std::less<>> &Variables()
    {
        return m_variables;
    }
    const std::map<std::string, std::unique_ptr<cExpression>, std::less<>> &Variables() const
    {
        return m_variables;
    }
    // ADDTORESULTS: name to expression text.
    std::map<std::string, std::string, std::less<>> &Results() { return m_results; }
    int GetNumRuns() const { return m_numRuns; }
    void SetNumRuns(int runs) { m_numRuns = runs; }
    tStatementList &InitStatements() { return m_initStatements; }
    tStatementList &BeforeTimeAdvanceStatements() { return m_beforeTimeAdvance; }
    tStatementList &AfterTimeAdvanceStatements() { return m_afterTimeAdvance; }
    std::vector<tIfHook> &IfHooks() { return m_ifHooks; }
    cExpression &EndCondition() { return m_endCondition; }

    // The characterized resource an expression is being evaluated for (queue ranking, draw
    // and release order and filter), or null; its attributes resolve as single names.
    const cResChar *GetCurrentResource() const { return m_currentResource; }
    void SetCurrentResource(const cResChar *resource) { m_currentResource = resource; }

    // --- Run.
    // Enters the instance in the calendar at its end time; only while running is 1.
    void Schedule(cActInstance &instance);
    // Takes the calendar entries of an instance or of an activity's instances out.
    void Unschedule(const cActInstance &instance) { m_calendar.Remove(&instance); }
    void UnscheduleActivity(const cNodeAct &activity) { m_calendar.RemoveActivity(&activity); }
    // Throws code 4 at the first problem.
    void Validate() const;
    // The engine part of SIMULATE.
    void Simulate();
    void RunLoop();
    void BuildAttemptList();
    // Empties the calendar, the trace and the statistics for the next replication.
    void ResetRun();
    double GetSimTime() const { return SimTime; }
    int GetRunning() const { return m_running; }
    void SetRunning(int running) { m_running = running; }
    bool IsStopRequested() const { return m_stopRequested; }
    void RequestStop() { m_stopRequested = true; }
    bool IsPaused() const { return m_paused; }
    void SetPaused(bool paused) { m_paused = paused; }
    const cEventCalendar &GetCalendar() const { return m_calendar; }
    // Limits for every run command from now on; the wall-clock one counts from StartLimits.
    void SetRunLimits(const tRunLimits &limits) { m_limits = limits; }
    const tRunLimits &GetRunLimits() const { return m_limits; }
    void StartLimits();
    // Why the last run ended; kept through ResetRun and ResetModel, cleared by ClearRunEnd
    // (at the start of every run command).
    const tRunEnd &GetRunEnd() const { return m_runEnd; }
    void ClearRunEnd() { m_runEnd = {}; }
    // Records the end at the present clock with the present end condition.
    void NoteRunEnd(tRunEnd::Kind kind, std::string error = {});
    // One sentence for the user; empty when no run has ended. lastOfSeveral words it for the
    // last replication of a multiple run.
    std::string RunEndText(bool lastOfSeveral = false) const;
    const std::vector<cNodeActCombi *> &GetAttemptList() const { return m_attemptList; }
    // A priority text changed: the next attempt pass orders the Combis again.
    void AttemptOrderChanged() { m_attemptOrderStale = true; }

    // --- Event trace, bounded to TraceLimit lines including the header. The engine records
    // its lines through GetEventTrace() as values; they become text when read.
    void AppendTrace(std::string_view line) { m_trace.AppendText(line); }
    // True while another line fits: lets callers skip gathering its values once it is full.
    bool TraceHasRoom() const { return m_trace.HasRoom(); }
    cEventTrace &GetEventTrace() { return m_trace; }
    void ResetTrace();
    std::size_t GetTraceLineCount() const { return m_trace.LineCount(); }
    std::string GetTraceLine(std::size_t index) const { return m_trace.Line(index); }
    // A copy of every line.
    std::vector<std::string> GetTrace() const;

    cRunOutput &GetRunOutput() { return m_runOutput; }
    // The series of the last replication, for charts; off unless switched on.
    cRunRecord &GetRunRecord() { return m_runRecord; }
    const cRunRecord &GetRunRecord() const { return m_runRecord; }
    // Costs and the production measure; part of the model, not of a run.
    tPlannerSettings &PlannerSettings() { return m_planner; }
    const tPlannerSettings &PlannerSettings() const { return m_planner; }

protected:
    double SimTime = 0.0;

private:
    void RunStatements(tStatementList &statements);
    void AttemptScan();
    bool EndConditionHolds() const;
    void EndDueInstances();
    void ClearLanguageTables();

    tElementRegistry m_elements;
    std::map<std::string, tElementView, std::less<>> m_views;
    // m_views for the lookups of every name resolution.
    cNameIndex<const tElementView> m_viewIndex;
    std::map<std::string, cNodeActCombi *, std::less<>> m_combis;
    std::map<std::string, std::unique_ptr<cResType>, std::less<>> m_resTypes;
    std::map<std::string, cResChar *, std::less<>> m_charResources;

    cExpressionContext m_context;
    std::map<std::string, double, std::less<>> m_saveValues;
    std::map<std::string, std::unique_ptr<cExpression>, std::less<>> m_variables;
    std::map<std::string, std::string, std::less<>> m_results;
    int m_numRuns = 1;
    tStatementList m_initStatements;
    tStatementList m_beforeTimeAdvance;
    tStatementList m_afterTimeAdvance;
    std::vector<tIfHook> m_ifHooks;
    cExpression m_endCondition{"0", true};
    const cResChar *m_currentResource = nullptr;

    static inline cNetwork *s_instance = nullptr;
    int m_running = 0;
    bool m_stopRequested = false;
    bool m_paused = false;
    bool m_notifyWanted = true;
    cEventCalendar m_calendar;
    std::vector<cNodeActCombi *> m_attemptList;
    // Set while some priority is an expression: the order is then worked out at every pass.
    bool m_attemptOrderStale = true;
    std::uint64_t m_attemptListGeneration = 0;

    tRunEnd m_runEnd;
    void CheckWallLimit();
    void CheckSimTimeLimit(double nextTime) const;
    tRunLimits m_limits;
    bool m_limited = false; // some limit is set: the run loop checks it
    std::chrono::steady_clock::time_point m_wallDeadline{};
    unsigned m_cyclesUntilClockRead = 0;

    cEventTrace m_trace{TraceLimit};
    cRunOutput m_runOutput;
    cRunRecord m_runRecord;
    tPlannerSettings m_planner;
};

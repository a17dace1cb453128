#include "engine/cNodeAct.h"
#include "engine/DefaultExpression.h"

#include "engine/cLink.h"
#include "engine/cNetwork.h"
#include "engine/cNodeActNormal.h"
#include "engine/cNodeReceiver.h"
#include "engine/cTraceText.h"

#include <cassert>
#include <cmath>
#include <iterator>
#include <limits>

namespace {
// Makes an instance current in the expression context for one scope, then restores what was
// current before (a Consolidator may start an instance inside another activity's end).
class tCurrentInstance
{
public:
    explicit tCurrentInstance(const cActInstance *instance)
        : m_context(cNetwork::Instance()->GetContext())
        , m_previous(m_context.GetCurrentInstance())
    {
        m_context.SetCurrentInstance(instance);
    }
    ~tCurrentInstance() { m_context.SetCurrentInstance(m_previous); }
    tCurrentInstance(const tCurrentInstance &) = delete;
    tCurrentInstance &operator=(const tCurrentInstance &) = delete;

private:
    cExpressionContext &m_context;
    const cActInstance *m_previous;
};

// The walks of a release wave, as CallSuccessors makes them, with a Normal successor (the
// common one, whose wave calls are final) called directly: the link gives it, without the
// receiver's table on the way.
enum class eWave { Begin, End, After };
template <eWave tWave, class tReceiver> [[gnu::always_inline]] inline void Call(tReceiver &receiver)
{
    if constexpr (tWave == eWave::Begin)
        receiver.BeginReceive();
    else if constexpr (tWave == eWave::End)
        receiver.EndReceive();
    else
        receiver.AfterRelease();
}
template <eWave tWave>
[[gnu::always_inline]] inline void CallWave(const std::vector<cLink *> &links)
{
    for (std::size_t i = 0; i < links.size(); ++i) {
        const cLink &link = *links[i];
        if (cNodeActNormal *normal = link.GetSuccessorNormal())
            Call<tWave>(*normal);
        else if (cNodeReceiver *receiver = link.GetReceiver())
            Call<tWave>(*receiver);
    }
}
} // namespace

cNodeAct::cNodeAct()
    : m_duration(DefaultExpression("0"))
{ }

cNodeAct::~cNodeAct()
{
    ForgetInstances();
}

void cNodeAct::ForgetInstances()
{
    if (GetInstanceCount() != 0)
        if (cNetwork *network = cNetwork::Instance())
            network->UnscheduleActivity(*this);
    for (cActInstance *instance : m_instances)
        delete instance;
    m_instances.clear();
    m_freeSlots.clear();
}

bool cNodeAct::Rename(const std::string &newName)
{
    // The running instances keep the name they started under.
    const std::string oldName = Name();
    for (cActInstance *instance : m_instances)
        if (instance)
            instance->KeepActivityName(oldName);
    return cNode::Rename(newName);
}

bool cNodeAct::RemoveResource(cRes *r)
{
    return cReleasers::RemoveResource(r);
}

void cNodeAct::InstancesChanged() { }

void cNodeAct::Animate() { }

void cNodeAct::tRunningStats::Add(double x, double &mean, double &minimum, double &maximum)
{
    // The first sample is the minimum and the maximum, whatever the start values were.
    if (count == 0 || x < minimum)
        minimum = x;
    if (count == 0 || x > maximum)
        maximum = x;
    count = count + 1;
    const double m = mean;
    mean = m + (x - m) / count;
    sumSquares = sumSquares + (x - m) * (x - mean);
}

cActInstance &cNodeAct::StartInstance(tResPool &&resources, double startTime, double duration)
{
    auto instance = std::make_unique<cActInstance>(TotInst, this, startTime, std::move(resources));
    if (m_durationStats.count == 0 || startTime < FirstStart)
        FirstStart = startTime;
    if (LastStart >= 0.0)
        m_intervalStats.Add(startTime - LastStart, AveInter, MinInter, MaxInter);
    LastStart = startTime;
    if (duration == -1.0)
        duration = m_duration.Evaluate(Name());
    // An end time that is not a number equals no clock value: the run would never end it.
    // A duration that is not a number gives one, and so does an infinite duration that meets
    // the opposite infinite clock; a negative duration would move the clock backwards. One
    // test on the way, the cause told apart after.
    const double endTime = startTime + duration;
    if (!(duration >= 0.0) || std::isnan(endTime)) [[unlikely]]
        FailEndTime(duration);
    instance->Duration = duration;
    m_lastDuration = duration;
    instance->EndTime = endTime;
    m_durationStats.Add(duration, AveDur, MinDur, MaxDur);
    cActInstance &started = *instance;
    if (m_freeSlots.empty()) {
        started.Slot = static_cast<std::uint32_t>(m_instances.size());
        m_instances.push_back(nullptr); // may throw: the instance is still owned meanwhile
        m_instances.back() = instance.release();
    } else {
        started.Slot = m_freeSlots.back();
        m_freeSlots.pop_back();
        m_instances[started.Slot] = instance.release();
    }
    cNetwork::Instance()->Schedule(started);
    {
        tCurrentInstance current(&started);
        OnStart();
    }
    m_lastInstanceNumber = started.Number;
    CurInst = CurInst + 1;
    TotInst = TotInst + 1;
    return started;
}

[[gnu::noinline, gnu::cold]] void cNodeAct::FailEndTime(double duration)
{
    if (std::isnan(duration))
        Throw(eErrorCode::Expression, "The duration of activity " + Name() + " is not a number.",
              "In activity " + Name());
    if (duration < 0.0) {
        std::string message = "The duration of activity " + Name() + " is negative: ";
        AppendFixed(message, duration, 6);
        Throw(eErrorCode::Expression, message + ".", "In activity " + Name());
    }
    Throw(eErrorCode::Expression, "The end time of activity " + Name() + " is not a number.",
          "In activity " + Name());
}

const cActInstance *cNodeAct::FindInstance(int number) const
{
    for (const cActInstance *instance : m_instances)
        if (instance && instance->Number == number)
            return instance;
    return nullptr;
}

std::vector<const cActInstance *> cNodeAct::GetRunningInstances() const
{
    std::vector<const cActInstance *> running;
    for (const cActInstance *instance : m_instances)
        if (instance)
            running.push_back(instance);
    return running;
}

bool cNodeAct::EndInstance(int number)
{
    auto *instance = const_cast<cActInstance *>(FindInstance(number));
    if (!instance)
        return false;
    cNetwork::Instance()->Unschedule(*instance);
    EndInstance(*instance);
    return true;
}

// Inline in the end, with the walks: apart, it costs more than the call saves.
[[gnu::always_inline]] inline void cNodeAct::ReleaseWave(const std::vector<cLink *> &links)
{
    CallWave<eWave::Begin>(links);
    // By index, as CallSuccessors walks; a link without a receiver releases nothing.
    for (std::size_t i = 0; i < links.size(); ++i)
        links[i]->Release();
    CallWave<eWave::End>(links);
}

// Inline at every end; only the rare end around a gathering pool makes a second copy.
[[gnu::always_inline]] inline void cNodeAct::ReleaseHeld(cActInstance &instance)
{
    // The pool is empty: the instance's resources become it, and the instance keeps the
    // pool's empty room, as the pool keeps it afterwards for the next start's resources.
    instance.RecordHeld(!m_onEnd.empty());
    SwapPool(instance.Resources);
    // The list itself stays where it is: the walks read it afresh.
    const std::vector<cLink *> &links = GetOutLinkList();
    ReleaseWave(links);
    {
        tCurrentInstance current(&instance);
        OnEnd();
    }
    CallWave<eWave::After>(links);
    SetInContext(false);
    Clear();
}

void cNodeAct::EndInstance(cActInstance &ending)
{
    // Held here for the whole end: a hook that resets the model must not pull it away.
    // The release reads the held resources, written when the instance started: they can be on
    // their way from memory while the BEFOREEND point runs. The first one and the pool's
    // storage are known from the instance alone, so they come at the same time.
    if (!ending.Resources.empty()) {
        __builtin_prefetch(ending.FirstHeldHint());
        __builtin_prefetch(&*ending.Resources.begin());
        for (auto held = std::next(ending.Resources.begin()); held != ending.Resources.end();
             ++held)
            __builtin_prefetch(held->second.get());
    }
    assert(m_instances[ending.Slot] == &ending);
    m_instances[ending.Slot] = nullptr;
    std::unique_ptr<cActInstance> instance(&ending);
    m_freeSlots.push_back(ending.Slot);
    CurInst = CurInst - 1;
    SetInContext(true);
    {
        tCurrentInstance current(instance.get());
        BeforeEnd();
    }
    if (IsEmpty())
        ReleaseHeld(*instance);
    else
        ReleaseHeldKeepingPool(*instance);
    InstancesChanged();
}

// An accumulation a Consolidator gathers meanwhile must survive this release: it waits apart,
// then becomes the pool again.
void cNodeAct::ReleaseHeldKeepingPool(cActInstance &instance)
{
    tResPool gathering;
    SwapPool(gathering);
    ReleaseHeld(instance);
    SwapPool(gathering);
}

void cNodeAct::RunStatements(const tStatementList &statements)
{
    for (const auto &statement : statements)
        statement->Execute();
}

void cNodeAct::AppendEndTrace(bool beforeEnd)
{
    if (cNetwork::Instance()->TraceHasRoom())
        AppendEndTraceLine(beforeEnd);
}

// Apart from the check, so that the hook points, which run at every end and mostly find the
// trace full, stay small enough to be inlined.
[[gnu::noinline]] void cNodeAct::AppendEndTraceLine(bool beforeEnd)
{
    cNetwork *network = cNetwork::Instance();
    const cActInstance *current = network->GetContext().GetCurrentInstance();
    network->GetEventTrace().AppendInstance(network->GetSimTime(), beforeEnd, Name(),
                                            current ? current->Number : 0);
}

void cNodeAct::OnStart()
{
    cNetwork::Instance()->NotifyIfWanted();
    RunStatements(m_onStart);
}

void cNodeAct::BeforeEnd()
{
    AppendEndTrace(true);
    cNetwork::Instance()->NotifyIfWanted();
    RunStatements(m_beforeEnd);
}

void cNodeAct::OnEnd()
{
    AppendEndTrace(false);
    cNetwork::Instance()->NotifyIfWanted();
    RunStatements(m_onEnd);
}

cNodeAct::eStatistic cNodeAct::FindStatistic(std::string_view keyword)
{
    static constexpr std::pair<std::string_view, eStatistic> keywords[] = {
        {"InContext", eStatistic::InContext},   {"CurInst", eStatistic::CurInst},
        {"TotInst", eStatistic::TotInst},       {"AveDur", eStatistic::AveDur},
        {"Duration", eStatistic::Duration},     {"MinDur", eStatistic::MinDur},
        {"MaxDur", eStatistic::MaxDur},         {"SDDur", eStatistic::SDDur},
        {"FirstStart", eStatistic::FirstStart}, {"LastStart", eStatistic::LastStart},
        {"AveInter", eStatistic::AveInter},     {"MinInter", eStatistic::MinInter},
        {"MaxInter", eStatistic::MaxInter},     {"SDInter", eStatistic::SDInter},
    };
    for (const auto &[name, value] : keywords)
        if (name == keyword)
            return value;
    return eStatistic::Other;
}

double cNodeAct::GetStatistic(eStatistic statistic) const
{
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    const bool durations = HasDurations();
    const bool intervals = HasIntervals();
    switch (statistic) {
    case eStatistic::InContext: return IsInContext() ? 1.0 : 0.0;
    case eStatistic::CurInst: return CurInst;
    case eStatistic::TotInst: return TotInst;
    case eStatistic::AveDur: return AveDur;
    case eStatistic::Duration: {
        // The instance being worked on when it is one of this activity's, else the latest.
        const cActInstance *current = cNetwork::Instance()->GetContext().GetCurrentInstance();
        if (current && current->Activity == this)
            return current->Duration;
        return TotInst > 0 ? m_lastDuration : 0.0;
    }
    case eStatistic::MinDur: return durations ? MinDur : none;
    case eStatistic::MaxDur: return durations ? MaxDur : none;
    case eStatistic::SDDur: return durations ? SDDur() : none;
    case eStatistic::FirstStart: return durations ? FirstStart : none;
    case eStatistic::LastStart: return durations ? LastStart : none;
    case eStatistic::AveInter: return intervals ? AveInter : none;
    case eStatistic::MinInter: return intervals ? MinInter : none;
    case eStatistic::MaxInter: return intervals ? MaxInter : none;
    case eStatistic::SDInter: return intervals ? SDInter() : none;
    case eStatistic::Other: break;
    }
    return 0.0;
}

double cNodeAct::GetProperty(std::string_view keyword)
{
    const eStatistic statistic = FindStatistic(keyword);
    if (statistic == eStatistic::Other)
        Throw(eErrorCode::Expression,
              "Activity " + Name() + " has no property " + std::string(keyword) + ".",
              "In activity " + Name());
    return GetStatistic(statistic);
}

void cNodeAct::ResetActivity()
{
    m_lastInstanceNumber = 0;
    m_lastDuration = 0.0;
    TotInst = CurInst = 0;
    FirstStart = 100000.0;
    LastStart = -1.0;
    AveDur = 0.0;
    MaxDur = -1.0;
    MinDur = 1000000.0;
    AveInter = 0.0;
    MaxInter = -1.0;
    MinInter = 1000000.0;
    m_durationStats = {};
    m_intervalStats = {};
    ForgetInstances();
    // Between runs nothing else owns what is left in the pool.
    Clear();
}

void cNodeAct::ForgetActivityRunCommand()
{
    m_onStart.clear();
    m_beforeEnd.clear();
    m_onEnd.clear();
    if (m_ownDuration) {
        m_duration = std::move(*m_ownDuration);
        m_ownDuration.reset();
    }
}

void cNodeAct::Reset()
{
    ResetActivity();
}

void cNodeAct::ForgetRunCommand()
{
    ForgetActivityRunCommand();
}

void cNodeAct::SetDurationText(const std::string &text)
{
    m_duration.SetText(text, false, Name());
}

void cNodeAct::SetRunDurationText(const std::string &text)
{
    std::optional<cExpression> own = m_ownDuration ? std::nullopt : std::optional(m_duration);
    m_duration.SetText(text, false, Name()); // a refused text changes nothing
    if (own)
        m_ownDuration = std::move(own);
}

void cNodeAct::AddOnStart(std::unique_ptr<cStatement> statement)
{
    m_onStart.push_back(std::move(statement));
}

void cNodeAct::AddBeforeEnd(std::unique_ptr<cStatement> statement)
{
    m_beforeEnd.push_back(std::move(statement));
}

void cNodeAct::AddOnEnd(std::unique_ptr<cStatement> statement)
{
    m_onEnd.push_back(std::move(statement));
}

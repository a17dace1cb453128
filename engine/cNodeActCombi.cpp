#include "engine/cNodeActCombi.h"
#include "engine/DefaultExpression.h"

#include "engine/cLink.h"
#include "engine/cNetwork.h"
#include "engine/cNodeQueue.h"
#include "engine/cTraceText.h"

#include <cmath>
#include <limits>

cNodeActCombi::cNodeActCombi()
    : m_priority(DefaultExpression("0"))
    , m_semaphore(DefaultExpression("1"))
{
    AssignDefaultName("Combi");
}

cNodeActCombi::~cNodeActCombi() = default;

void cNodeActCombi::BeforeDraws()
{
    RunStatements(m_beforeDraws);
}

std::string cNodeActCombi::GetKeyword() const
{
    return "COMBI";
}

void cNodeActCombi::Reset()
{
    ResetActivity();
    m_attemptPending = true;
}

void cNodeActCombi::ForgetRunCommand()
{
    ForgetActivityRunCommand();
    m_beforeDraws.clear();
}

bool cNodeActCombi::CanAttempt() const
{
    return m_defaultSemaphore ? m_attemptPending || m_enoughReadsOthers : true;
}

void cNodeActCombi::NoteConditionReads()
{
    m_enoughReadsOthers = false;
    for (const cLink *link : GetInLinkList())
        m_enoughReadsOthers = m_enoughReadsOthers || !link->EnoughReadsOwnQueueOnly();
}

void cNodeActCombi::AppendAttemptTrace(cEventTrace::eAttempt result)
{
    cNetwork *network = cNetwork::Instance();
    if (network->TraceHasRoom())
        network->GetEventTrace().AppendAttempt(network->GetSimTime(), Name(), result);
}

bool cNodeActCombi::Attempt()
{
    // The default semaphore is the number 1: open, with nothing to evaluate.
    if (!m_defaultSemaphore && m_semaphore.Evaluate({}) == 0.0) {
        AppendAttemptTrace(cEventTrace::eAttempt::FailSemaphore);
        return false;
    }
    const std::vector<cLink *> &links = GetInLinkList();
    bool supplied = false;
    for (cLink *link : links) {
        if (link->EvaluateEnough() == 0.0) {
            m_attemptPending = false;
            AppendAttemptTrace(cEventTrace::eAttempt::FailQueueSupport);
            return false;
        }
        const cNodeQueue *queue = link->GetPredecessorQueue();
        supplied = supplied || !queue || queue->CurCount != 0.0;
    }
    // Every queue is empty (an ENOUGH that reads something else holds): the draws could take
    // nothing, and the start would repeat at this time for ever.
    if (!supplied && !links.empty()) {
        m_attemptPending = false;
        AppendAttemptTrace(cEventTrace::eAttempt::FailQueueSupport);
        return false;
    }
    SetInContext(true);
    AppendAttemptTrace(cEventTrace::eAttempt::Success);
    BeforeDraws();
    // By index: the draws' hooks (or the window, while a run waits in one) may connect a
    // link meanwhile, and the list's storage moves.
    for (std::size_t i = 0; i < links.size(); ++i)
        links[i]->DrawInto(*this);
    StartInstance(TakeAll(), cNetwork::Instance()->GetSimTime(), -1.0);
    InstancesChanged();
    SetInContext(false);
    return true;
}

void cNodeActCombi::SetPriorityText(const std::string &text)
{
    m_priority.SetText(text, false, Name());
    double value = 0.0;
    // The parsed value is not used: the cached number comes from EvaluatePriority, so it is
    // truncated and limited like any other, "2.9" giving 2.
    m_plainPriority = IsPlainNumber(m_priority.GetText(), value);
    if (m_plainPriority)
        m_priorityValue = EvaluatePriority();
    if (cNetwork *network = cNetwork::Instance())
        network->AttemptOrderChanged();
}

void cNodeActCombi::SetSemaphoreText(const std::string &text)
{
    m_semaphore.SetText(text, false, Name());
    m_defaultSemaphore = m_semaphore.GetText() == "1";
}

int cNodeActCombi::EvaluatePriority() const
{
    const double p = std::trunc(m_priority.Evaluate(Name()));
    // Beyond the int range a priority ranks as the nearest int; not-a-number as 0.
    if (std::isnan(p))
        return 0;
    // The limits come before the cast, because converting an out-of-range double to int is
    // undefined.
    if (p < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (p > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(p);
}

void cNodeActCombi::AddBeforeDraws(std::unique_ptr<cStatement> statement)
{
    m_beforeDraws.push_back(std::move(statement));
}

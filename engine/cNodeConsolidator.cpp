/*
 * Collects received resources until a condition is nonzero, then starts an instance with all of
 * them. The work happens in Receive and the other wave calls are empty, so one wave can start
 * several instances.
 */
#include "engine/cNodeConsolidator.h"
#include "engine/DefaultExpression.h"

#include "engine/cNetwork.h"

cNodeConsolidator::cNodeConsolidator()
    : m_condition(DefaultExpression("1"))
{
    AssignDefaultName("Consolidator");
}

cNodeConsolidator::~cNodeConsolidator() = default;

void cNodeConsolidator::BeginReceive() { }

void cNodeConsolidator::EndReceive() { }

void cNodeConsolidator::AfterRelease() { }

void cNodeConsolidator::Receive(tResPtr r)
{
    const double now = cNetwork::Instance()->GetSimTime();
    // The resource joins before the condition is tested, so the one that completes the set belongs
    // to the instance.
    AddResource(std::move(r));
    if (!m_accumulating) {
        m_accumulating = true;
        m_accumulationStart = now;
    }
    if (m_condition.Evaluate({}) == 0.0)
        return;
    // Each consolidation ends its accumulation: the next receipt starts a new one. The
    // instance itself is the one count of the consolidation.
    m_accumulating = false;
    // First receipt at 10 and condition met at 25 give a duration of 15; a single receipt that
    // meets it gives 0.
    StartInstance(TakeAll(), m_accumulationStart, now - m_accumulationStart);
    InstancesChanged();
}

std::string cNodeConsolidator::GetKeyword() const
{
    return "CONSOLIDATOR";
}

void cNodeConsolidator::Reset()
{
    ResetActivity();
    m_accumulating = false;
    m_accumulationStart = 0.0;
}

void cNodeConsolidator::SetConditionText(const std::string &text)
{
    m_condition.SetText(text, false, {});
}

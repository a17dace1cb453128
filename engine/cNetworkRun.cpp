// The run of cNetwork: validation, the run loop, the attempt list, time advance and resets.
#include "engine/cLink.h"
#include "engine/cNetwork.h"
#include "engine/cNodeActCombi.h"
#include "engine/cNodeAuxFork.h"
#include "engine/cResType.h"

void cNetwork::Schedule(const std::shared_ptr<cActInstance> &instance)
{
    if (m_running == 1)
        m_calendar.Schedule(instance, instance->EndTime);
}

void cNetwork::Validate() const
{
}

void cNetwork::Simulate()
{
}

void cNetwork::RunLoop()
{
}

void cNetwork::BuildAttemptList()
{
}

bool cNetwork::AdvanceTime()
{
    return false;
}

void cNetwork::ResetRun()
{
    m_paused = false;
    m_calendar.Clear();
    m_attemptList.clear();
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

void cNetwork::ResetModel()
{
}

bool cNetwork::RunInitStatements()
{
    return true;
}

void cNetwork::BeforeTimeAdvance()
{
}

void cNetwork::AfterTimeAdvance()
{
}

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

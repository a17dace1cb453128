#include "engine/cNodeActNormal.h"

#include "engine/cNetwork.h"

cNodeActNormal::cNodeActNormal()
{
    AssignDefaultName("Normal");
}

cNodeActNormal::~cNodeActNormal() = default;

void cNodeActNormal::BeginReceive()
{
    if (m_receiveDepth++ == 0)
        SetInContext(true);
}

void cNodeActNormal::EndReceive()
{
    if (--m_receiveDepth != 0)
        return;
    // The instance takes the pool as it is, as TakeAll would hand it over.
    StartInstance(std::move(PoolToStart()), cNetwork::Instance()->GetSimTime(), -1.0);
    InstancesChanged();
}

void cNodeActNormal::AfterRelease()
{
    SetInContext(false);
}

std::string cNodeActNormal::GetKeyword() const
{
    return "NORMAL";
}

void cNodeActNormal::Reset()
{
    ResetActivity();
    m_receiveDepth = 0;
}

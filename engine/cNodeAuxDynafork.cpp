/*
 * Routes each resource by its own random draw, so BeginReceive and EndReceive go to all
 * successors, as any of them may be chosen during the wave.
 */
#include "engine/cNodeAuxDynafork.h"

#include "engine/cLink.h"
#include "engine/cNodeAuxFork.h"

cNodeAuxDynafork::cNodeAuxDynafork()
{
    AssignDefaultName("Dynafork");
}

cNodeAuxDynafork::~cNodeAuxDynafork() = default;

void cNodeAuxDynafork::BeginReceive()
{
    if (m_receiveDepth++ != 0)
        return;
    CallSuccessors<&cNodeReceiver::BeginReceive>(GetOutLinkList());
}

void cNodeAuxDynafork::Receive(tResPtr r)
{
    // ChooseLink throws rather than return null, so the result needs no test. Strengths 1 and 3
    // give cumulative shares 0.25 and 1, so a draw of 0.5 takes the second link.
    m_chosen = cNodeAuxFork::ChooseLink(*this, false);
    m_chosen->RunOnFlow();
    if (cNodeReceiver *receiver = m_chosen->GetReceiver())
        receiver->Receive(std::move(r));
}

void cNodeAuxDynafork::EndReceive()
{
    if (--m_receiveDepth != 0)
        return;
    CallSuccessors<&cNodeReceiver::EndReceive>(GetOutLinkList());
}

void cNodeAuxDynafork::AfterRelease()
{
    CallSuccessors<&cNodeReceiver::AfterRelease>(GetOutLinkList());
}

std::string cNodeAuxDynafork::GetKeyword() const
{
    return "DYNAFORK";
}

// A run that stopped inside a wave must not leave the next one inside it.
void cNodeAuxDynafork::Reset()
{
    m_receiveDepth = 0;
    m_chosen = nullptr;
}

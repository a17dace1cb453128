#include "engine/cNodeAuxDynafork.h"

#include "engine/cLink.h"
#include "engine/cNodeAuxFork.h"

#include <algorithm>

cNodeAuxDynafork::cNodeAuxDynafork()
{
    AssignDefaultName("Dynafork");
}

cNodeAuxDynafork::~cNodeAuxDynafork() = default;

void cNodeAuxDynafork::BeginReceive()
{
    if (m_receiveDepth++ == 0)
        m_begun.clear();
}

void cNodeAuxDynafork::Receive(tResPtr r)
{
    m_chosen = cNodeAuxFork::ChooseLink(*this, false);
    cNodeReceiver *receiver = m_chosen->GetReceiver();
    if (receiver && std::find(m_begun.begin(), m_begun.end(), receiver) == m_begun.end()) {
        receiver->BeginReceive();
        m_begun.push_back(receiver);
    }
    m_chosen->RunOnFlow();
    if (receiver)
        receiver->Receive(std::move(r));
}

// The begun successors end in link-name order, as a wave that reaches every one of them does.
void cNodeAuxDynafork::EndReceive()
{
    if (--m_receiveDepth != 0)
        return;
    std::vector<cNodeReceiver *> begun;
    begun.swap(m_begun);
    const std::vector<cLink *> &links = GetOutLinkList();
    for (std::size_t i = 0; i < links.size(); ++i) {
        cNodeReceiver *receiver = links[i]->GetReceiver();
        const auto it = std::find(begun.begin(), begun.end(), receiver);
        if (receiver && it != begun.end()) {
            begun.erase(it);
            receiver->EndReceive();
        }
    }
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
    m_begun.clear();
}

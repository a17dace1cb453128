#include "engine/cNodeAuxAssembler.h"

#include "engine/cLink.h"
#include "engine/cResType.h"

cNodeAuxAssembler::cNodeAuxAssembler()
{
    AssignDefaultName("Assembler");
}

cNodeAuxAssembler::~cNodeAuxAssembler() = default;

void cNodeAuxAssembler::BeginReceive()
{
    if (m_receiveDepth++ != 0)
        return;
    CallSuccessors<&cNodeReceiver::BeginReceive>(GetOutLinkList());
}

void cNodeAuxAssembler::Receive(tResPtr r)
{
    AddResource(std::move(r));
}

void cNodeAuxAssembler::EndReceive()
{
    if (--m_receiveDepth != 0)
        return;
    const tLinkMap &links = GetOutLinks();
    cNodeReceiver *first = links.empty() ? nullptr : links.begin()->second->GetReceiver();
    auto *type = dynamic_cast<cResTypeCompound *>(GetResType());
    if (type && !m_current)
        m_current = std::make_unique<cResCompound>(type);
    if (m_current) {
        m_current->Components() = TakeAll();
        CompoundMade();
        tResPtr compound = std::move(m_current);
        if (first)
            first->Receive(std::move(compound));
    }
    Clear(); // without a compound type nothing can be packed
    // Every successor saw BeginReceive, so every one gets its EndReceive, the first one first.
    if (first)
        first->EndReceive();
    for (auto it = links.begin(); it != links.end(); ++it)
        if (it != links.begin() && it->second->GetReceiver())
            it->second->GetReceiver()->EndReceive();
}

void cNodeAuxAssembler::AfterRelease()
{
    CallSuccessors<&cNodeReceiver::AfterRelease>(GetOutLinkList());
}

void cNodeAuxAssembler::CompoundMade() { }

std::string cNodeAuxAssembler::GetKeyword() const
{
    return "ASSEMBLER";
}

// A run that stopped inside a wave must not leave the next one inside it.
void cNodeAuxAssembler::Reset()
{
    m_receiveDepth = 0;
    m_current.reset();
    Clear();
}

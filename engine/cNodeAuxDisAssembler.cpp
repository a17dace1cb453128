/*
 * Carries a release wave through to the successors, with each compound replaced by its components.
 * Nested waves share m_receiveDepth, so the successors see one BeginReceive and one EndReceive
 * around everything released between them.
 */
#include "engine/cNodeAuxDisAssembler.h"

#include "engine/cLink.h"

#include <utility>

cNodeAuxDisAssembler::cNodeAuxDisAssembler()
{
    AssignDefaultName("Disassembler");
}

cNodeAuxDisAssembler::~cNodeAuxDisAssembler() = default;

void cNodeAuxDisAssembler::BeginReceive()
{
    if (m_receiveDepth++ != 0)
        return;
    CallSuccessors<&cNodeReceiver::BeginReceive>(GetOutLinkList());
}

void cNodeAuxDisAssembler::Receive(tResPtr r)
{
    // Anything but a compound goes no further: this call owns r, which ends with it.
    if (!r->IsCharacterized() || !static_cast<cResChar &>(*r).IsCompound())
        return;
    auto &compound = static_cast<cResCompound &>(*r);
    SetInContext(true);
    // The exchange leaves the compound with an empty list, so the components have one owner when
    // the compound is destroyed.
    AddPool(std::exchange(compound.Components(), {}));
    for (auto &[name, link] : GetOutLinks())
        if (link->GetReceiver())
            link->Release();
    CompoundUnpacked();
    SetInContext(false);
    Clear();
}

void cNodeAuxDisAssembler::EndReceive()
{
    // Two nested begins raise the depth to 2; the first end lowers it to 1 and returns, the second
    // reaches 0 and is forwarded.
    if (--m_receiveDepth != 0)
        return;
    CallSuccessors<&cNodeReceiver::EndReceive>(GetOutLinkList());
}

void cNodeAuxDisAssembler::AfterRelease()
{
    CallSuccessors<&cNodeReceiver::AfterRelease>(GetOutLinkList());
}

void cNodeAuxDisAssembler::CompoundUnpacked() { }

bool cNodeAuxDisAssembler::RemoveResource(cRes *r)
{
    return cReleasers::RemoveResource(r);
}

std::string cNodeAuxDisAssembler::GetKeyword() const
{
    return "DISASSEMBLER";
}

// A run that stopped inside a wave must not leave the next one inside it.
void cNodeAuxDisAssembler::Reset()
{
    m_receiveDepth = 0;
    Clear();
}

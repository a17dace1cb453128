#pragma once
// A Disassembler: unpacks each compound resource it receives and releases the components
// along its outgoing links, each link taking the components of its own type.
#include "engine/cHomogHolder.h"
#include "engine/cNodeReceiver.h"
#include "engine/cReleasers.h"

class cNodeAuxDisAssembler
    : public cNodeReceiver
    , public cHomogHolder
    , public cReleasers
{
public:
    cNodeAuxDisAssembler();
    ~cNodeAuxDisAssembler() override;

    void BeginReceive() override;
    void Receive(tResPtr r) override;
    void AfterRelease() override;
    void EndReceive() override;
    // Editor hook: a compound was unpacked.
    virtual void CompoundUnpacked();

    bool RemoveResource(cRes *r) override;
    std::string GetKeyword() const override;
    void Reset() override;

private:
    int m_receiveDepth = 0;
};

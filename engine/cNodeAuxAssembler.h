#pragma once
// An Assembler: packs everything one release wave brings into a new compound resource of its
// (compound) type and hands it to the successor of its first outgoing link.
#include "engine/cHomogHolder.h"
#include "engine/cNodeReceiver.h"
#include "engine/cReleasers.h"

class cResCompound;

class cNodeAuxAssembler
    : public cNodeReceiver
    , public cHomogHolder
    , public cReleasers
{
public:
    cNodeAuxAssembler();
    ~cNodeAuxAssembler() override;

    void BeginReceive() override;
    void Receive(tResPtr r) override;
    void AfterRelease() override;
    void EndReceive() override;
    // Editor hook: a compound was made.
    virtual void CompoundMade();

    std::string GetKeyword() const override;
    void Reset() override;

private:
    int m_receiveDepth = 0;
    std::unique_ptr<cResCompound> m_current;
};

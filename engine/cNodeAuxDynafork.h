#pragma once
// A Dynafork: like a Fork, but chooses an outgoing link anew for every single resource.
#include "engine/cHomogHolder.h"
#include "engine/cNodeReceiver.h"

#include <vector>

class cLink;

class cNodeAuxDynafork
    : public cNodeReceiver
    , public cHomogHolder
{
public:
    cNodeAuxDynafork();
    ~cNodeAuxDynafork() override;

    void BeginReceive() override;
    void Receive(tResPtr r) override;
    void AfterRelease() override;
    void EndReceive() override;

    std::string GetKeyword() const override;
    void Reset() override;

    cLink *GetChosenLink() const { return m_chosen; }

private:
    int m_receiveDepth = 0;
    cLink *m_chosen = nullptr;
    // Successors begun in the current wave: each begins when the first resource is sent to
    // it, so one that receives nothing does not start.
    std::vector<cNodeReceiver *> m_begun;
};

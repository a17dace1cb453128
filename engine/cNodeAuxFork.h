#pragma once
// A Fork: routes a whole release wave to one outgoing link, chosen at random with the links'
// STRENGTH weights. The choice helper is shared with the Dynafork.
#include "engine/cHomogHolder.h"
#include "engine/cNodeReceiver.h"

#include <vector>

class cLink;

class cNodeAuxFork
    : public cNodeReceiver
    , public cHomogHolder
{
public:
    cNodeAuxFork();
    ~cNodeAuxFork() override;

    void BeginReceive() override;
    void Receive(tResPtr r) override;
    void AfterRelease() override;
    void EndReceive() override;

    std::string GetKeyword() const override;
    void Reset() override;

    cLink *GetChosenLink() const { return m_chosen; }

    // Picks an outgoing link of node by strength with u = k / 32767, k from the C runtime's
    // rand. Throws code 2 when there is none or the strengths sum to 0. With trace set,
    // writes the FORKCHOOSE and FORKNOCHOOSE lines.
    static cLink *ChooseLink(cNode &node, bool trace);
    // The same choice for a given draw k from 0 to 32767.
    static cLink *ChooseByDraw(cNode &node, int k, bool trace);

private:
    int m_receiveDepth = 0;
    cLink *m_chosen = nullptr;
    // The chosen link's successor got its BeginReceive: only a resource sent to it begins it,
    // so a successor that receives nothing in the wave does not start.
    bool m_chosenBegun = false;
    // Receivers that got a BeginReceive in the current wave, in call order.
    std::vector<cNodeReceiver *> m_begun;
    // The chosen links' receivers of the current wave, in call order, for AfterRelease.
    std::vector<cNodeReceiver *> m_chosenReceivers;
};

#include "engine/cNodeAuxFork.h"

#include "engine/cLink.h"
#include "engine/cNetwork.h"
#include "engine/cTraceText.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
constexpr double RandDivisor = 32767.0;

// The runtime's rand may have a wider range than 0 to 32767; the choice keeps that range.
int DrawFromRand()
{
    return std::rand() % 32768;
}

void AppendChoiceTrace(const cNode &fork, const cLink &link, double cumulative, bool chosen)
{
    cNetwork *network = cNetwork::Instance();
    const cNode *successor = link.GetSuccessor();
    network->GetEventTrace().AppendForkChoice(
        network->GetSimTime(), chosen, fork.Name(), cumulative,
        successor ? std::string_view(successor->Name()) : std::string_view());
}
} // namespace

cNodeAuxFork::cNodeAuxFork()
{
    AssignDefaultName("Fork");
}

cNodeAuxFork::~cNodeAuxFork() = default;

cLink *cNodeAuxFork::ChooseLink(cNode &node, bool trace)
{
    return ChooseByDraw(node, DrawFromRand(), trace);
}

cLink *cNodeAuxFork::ChooseByDraw(cNode &node, int k, bool trace)
{
    const tLinkMap &links = node.GetOutLinks();
    std::vector<double> weights;
    weights.reserve(links.size());
    // A link whose strength is 0 or less is never chosen: it takes no share of the sum.
    double sum = 0.0;
    for (auto &[name, link] : links) {
        weights.push_back(link->EvaluateStrength());
        if (weights.back() > 0.0)
            sum = sum + weights.back();
    }
    if (links.empty() || sum == 0.0)
        node.Throw(eErrorCode::Expression, "All outlinks of Fork \"" + node.Name() +
                                               "\" equate to 0, causing a logical error.");
    const double u = k / RandDivisor;
    std::vector<double> cumulative(weights.size());
    double running = 0.0;
    cLink *chosen = nullptr;
    cLink *lastPositive = nullptr;
    std::size_t i = 0;
    for (auto &[name, link] : links) {
        const bool open = weights[i] > 0.0;
        if (open)
            running = running + weights[i] / sum;
        cumulative[i] = running;
        if (!chosen && open && running >= u)
            chosen = link;
        if (open)
            lastPositive = link;
        ++i;
    }
    // Rounding can leave the last share just below u: the last link with a share takes it.
    if (!chosen)
        chosen = lastPositive;
    if (trace) {
        i = 0;
        for (auto &[name, link] : links)
            AppendChoiceTrace(node, *link, cumulative[i++], link == chosen);
    }
    return chosen;
}

void cNodeAuxFork::BeginReceive()
{
    ++m_receiveDepth;
    m_chosen = ChooseLink(*this, true);
    m_chosenBegun = false;
    if (cNodeReceiver *receiver = m_chosen->GetReceiver())
        m_chosenReceivers.push_back(receiver);
}

void cNodeAuxFork::Receive(tResPtr r)
{
    if (!m_chosen)
        return;
    cNodeReceiver *receiver = m_chosen->GetReceiver();
    if (receiver && !m_chosenBegun) {
        receiver->BeginReceive();
        m_begun.push_back(receiver);
        m_chosenBegun = true;
    }
    m_chosen->RunOnFlow();
    if (receiver)
        receiver->Receive(std::move(r));
}

// A wave that enters through several links makes several choices; every successor that got a
// BeginReceive gets its EndReceive, and every chosen one its AfterRelease, so none is left
// inside a wave.
void cNodeAuxFork::EndReceive()
{
    if (--m_receiveDepth != 0)
        return;
    for (cNodeReceiver *receiver : m_begun)
        receiver->EndReceive();
    m_begun.clear();
}

void cNodeAuxFork::AfterRelease()
{
    std::vector<cNodeReceiver *> chosen;
    chosen.swap(m_chosenReceivers);
    for (std::size_t i = 0; i < chosen.size(); ++i)
        if (std::find(chosen.begin(), chosen.begin() + i, chosen[i]) == chosen.begin() + i)
            chosen[i]->AfterRelease();
    chosen.clear();
    if (m_chosenReceivers.empty())
        m_chosenReceivers.swap(chosen); // keeps the capacity for the next wave
    m_chosen = nullptr;
}

std::string cNodeAuxFork::GetKeyword() const
{
    return "FORK";
}

void cNodeAuxFork::Reset()
{
    m_receiveDepth = 0;
    m_chosen = nullptr;
    m_chosenBegun = false;
    m_begun.clear();
    m_chosenReceivers.clear();
}

// Language behaviours pinned against their fixed rules where the other language tests leave
// them implicit: which element kinds each hook keyword attaches to, and what the generated
// INIT statements of a run command put into queues of either type kind.
#include "network_fixture.h"

namespace {

class Conformance : public LanguageTest
{
protected:
    cResType *soil = Generic("Soil");
    cResTypeCompound *truck = Compound("Truck");
};

std::size_t HookCount(cNetworkElement &element, const std::string &keyword)
{
    if (auto *combi = dynamic_cast<cNodeActCombi *>(&element); combi && keyword == "BEFOREDRAWS")
        return combi->GetBeforeDraws().size();
    if (auto *activity = dynamic_cast<cNodeAct *>(&element)) {
        if (keyword == "ONSTART")
            return activity->GetOnStart().size();
        if (keyword == "BEFOREEND")
            return activity->GetBeforeEnd().size();
        if (keyword == "ONEND")
            return activity->GetOnEnd().size();
    }
    if (auto *queue = dynamic_cast<cNodeQueue *>(&element); queue && keyword == "ONENTRY")
        return queue->GetOnEntry().size();
    if (auto *link = dynamic_cast<cLink *>(&element); link && keyword == "ONFLOW")
        return link->GetOnFlow().size();
    return 0;
}

} // namespace

// Every hook keyword against every element kind: a hook on an element of another kind is
// dropped without a message and never reaches the initialisation list.
TEST_F(Conformance, HooksAttachOnlyToTheirElementKinds)
{
    cNodeQueue &queue = Queue("Q", soil);
    cNodeActCombi &combi = Make<cNodeActCombi>("C");
    cNodeActNormal &normal = Make<cNodeActNormal>("N");
    cNodeConsolidator &cons = Make<cNodeConsolidator>("K");
    cNodeAuxFork &fork = Make<cNodeAuxFork>("F");
    cNodeAuxAssembler &assembler = Make<cNodeAuxAssembler>("A");
    cLink &link = Connect(queue, combi, "L");
    struct tElement
    {
        cNetworkElement *element;
        // Attached for ONSTART/BEFOREEND/ONEND, BEFOREDRAWS, ONENTRY, ONFLOW.
        bool activity, combi, queue, link;
    };
    const tElement elements[] = {
        {&queue, false, false, true, false},  {&combi, true, true, false, false},
        {&normal, true, false, false, false}, {&cons, true, false, false, false},
        {&fork, false, false, false, false},  {&assembler, false, false, false, false},
        {&link, false, false, false, true},
    };
    for (const tElement &e : elements) {
        const std::string name = e.element->GetName();
        for (const char *keyword :
             {"ONSTART", "BEFOREEND", "ONEND", "BEFOREDRAWS", "ONENTRY", "ONFLOW"})
            Parse(std::string(keyword) + ' ' + name + " SAVEVALUE x 1;");
        SCOPED_TRACE(name);
        for (const char *keyword : {"ONSTART", "BEFOREEND", "ONEND"})
            EXPECT_EQ(HookCount(*e.element, keyword), e.activity ? 1u : 0u) << keyword;
        EXPECT_EQ(HookCount(*e.element, "BEFOREDRAWS"), e.combi ? 1u : 0u);
        EXPECT_EQ(HookCount(*e.element, "ONENTRY"), e.queue ? 1u : 0u);
        EXPECT_EQ(HookCount(*e.element, "ONFLOW"), e.link ? 1u : 0u);
    }
    EXPECT_TRUE(net.InitStatements().empty());
}

// A queue's initial content 5 becomes "INIT <queue> 5.000000": one resource of amount 5 for a
// generic type, five resources numbered from 1 for a compound type; both count in TotCount
// and MaxCont and fire ONENTRY.
TEST_F(Conformance, GeneratedInitFillsQueuesOfEitherKind)
{
    cNodeQueue &pile = Queue("Pile", soil);
    cNodeQueue &trucks = Queue("Trucks", truck);
    pile.SetInitialContentText("5");
    trucks.SetInitialContentText("5");
    tRunOptions keep;
    keep.returnToEditing = false;
    Run("ONENTRY Pile SAVEVALUE p p+1; ONENTRY Trucks SAVEVALUE t t+1; SAVEVALUE p 0;"
        "SAVEVALUE t 0;",
        keep);
    const auto means = MeansByName();
    EXPECT_EQ(means.at("Pile.TotCount"), 5.0);
    EXPECT_EQ(means.at("Pile.MaxCont"), 5.0);
    EXPECT_EQ(means.at("Trucks.TotCount"), 5.0);
    EXPECT_EQ(means.at("Trucks.MaxCont"), 5.0);
    EXPECT_EQ(net.SaveValues().at("p"), 1.0);
    EXPECT_EQ(net.SaveValues().at("t"), 5.0);
    EXPECT_EQ(net.CharResources().size(), 0u); // the run's reset destroyed them again
    EXPECT_EQ(truck->GetInstanceCounter(), 0u);
    net.ResetModel();
    Exec("INIT Trucks 5.000000");
    ASSERT_EQ(trucks.GetContent().size(), 5u);
    EXPECT_EQ(static_cast<const cResChar &>(*trucks.GetContent().back()).GetName(), "Truck_5");
}

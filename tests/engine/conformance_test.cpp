// Engine behaviours pinned against their fixed texts and orders: what the other engine tests
// leave implicit (keywords of every kind, the order of the start checks, which queue events
// mark a Combi again) and the deliberate choices for the wave calls of Assemblers and the
// counts of a Consolidator.
#include "engine_fixture.h"

#include <vector>

namespace {
std::string ValidationMessage(const cNetwork &net)
{
    try {
        net.Validate();
    } catch (const cException &e) {
        EXPECT_EQ(e.GetCode(), 4);
        return e.GetMessage();
    }
    return {};
}
} // namespace

using Conformance = EngineTest;

TEST_F(Conformance, EveryKindHasItsKeyword)
{
    EXPECT_EQ(Make<cNodeQueue>().GetKeyword(), "QUEUE");
    EXPECT_EQ(Make<cNodeActCombi>().GetKeyword(), "COMBI");
    EXPECT_EQ(Make<cNodeActNormal>().GetKeyword(), "NORMAL");
    EXPECT_EQ(Make<cNodeConsolidator>().GetKeyword(), "CONSOLIDATOR");
    EXPECT_EQ(Make<cNodeAuxAssembler>().GetKeyword(), "ASSEMBLER");
    EXPECT_EQ(Make<cNodeAuxDisAssembler>().GetKeyword(), "DISASSEMBLER");
    EXPECT_EQ(Make<cNodeAuxFork>().GetKeyword(), "FORK");
    EXPECT_EQ(Make<cNodeAuxDynafork>().GetKeyword(), "DYNAFORK");
    EXPECT_EQ(Make<cLink>().GetKeyword(), ""); // no kind before its ends are attached
}

// The start checks walk the registry by name: the first failing element decides the message,
// whatever its kind.
TEST_F(Conformance, StartChecksWalkTheRegistryInNameOrder)
{
    const std::string loose =
        "Simulation failed to start.\nOne or more links not connected properly: A.";
    const std::string combi = "Simulation failed to start.\nCombi \"M\" does not have any inlinks "
                              "and will be started infinitely.";
    const std::string fork = "Simulation failed to start.\nFork \"F\" does not have any outlinks "
                             "which causes a logical error in the model.";
    cResType *soil = Generic("Soil");
    Make<cNodeActCombi>("M");
    cNodeAuxFork &f = Make<cNodeAuxFork>("F");
    f.SetResType(soil);
    cLink &link = Make<cLink>("A");
    link.SetPredecessor(&Queue("Q", soil));
    EXPECT_EQ(ValidationMessage(net), loose);
    ASSERT_TRUE(link.Rename("Z"));
    EXPECT_EQ(ValidationMessage(net), fork);
    ASSERT_TRUE(f.Rename("N"));
    EXPECT_EQ(ValidationMessage(net), combi);
}

// A Combi that failed on queue support waits for a release wave to end in one of its queues
// (or a draw from one); a resource received outside a wave does not wake it.
TEST_F(Conformance, AReleaseWaveWakesAWaitingCombiAReceiveAloneDoesNot)
{
    cResType *soil = Generic("Soil");
    cNodeQueue &pile = Queue("Pile", soil);
    cNodeActCombi &load = Make<cNodeActCombi>("Load");
    Connect(pile, load, "D1");
    cNodeActNormal &haul = Make<cNodeActNormal>("Haul");
    Connect(haul, pile, "R1");
    StartRun();
    ASSERT_FALSE(load.Attempt());
    ASSERT_FALSE(load.CanAttempt());
    Fill(pile, 1.0);
    EXPECT_FALSE(load.CanAttempt());
    const int number = haul.StartInstance({}, 0.0, 0.0).Number;
    haul.EndInstance(number);
    EXPECT_EQ(pile.CurCount, 2.0);
    EXPECT_TRUE(load.CanAttempt());
}

// The compound goes to the first outgoing link by name only; every successor still gets its
// BeginReceive, EndReceive and AfterRelease, so none is left inside the wave: a Normal behind
// the second link starts its (empty) instance and leaves the context again.
TEST_F(Conformance, AssemblerHandsTheCompoundToTheFirstLinkAndClosesEveryWave)
{
    cResTypeCompound *truck = Compound("Truck");
    cResTypeCompound *pack = Compound("Pack");
    cNodeActNormal &haul = Make<cNodeActNormal>("Haul");
    cNodeAuxAssembler &assembler = Make<cNodeAuxAssembler>("Asm");
    assembler.SetResType(pack);
    Connect(haul, assembler, "R1", truck);
    cNodeActNormal &second = Make<cNodeActNormal>("Second");
    cNodeActNormal &first = Make<cNodeActNormal>("First");
    Connect(assembler, second, "B");
    Connect(assembler, first, "A");
    StartRun();
    tResPool held;
    held.emplace(truck, std::make_unique<cResCompound>(truck));
    const int number = haul.StartInstance(std::move(held), 0.0, 0.0).Number;
    haul.EndInstance(number);
    ASSERT_EQ(first.TotInst, 1);
    EXPECT_EQ(first.GetRunningInstances().at(0)->Resources.count(pack), 1u);
    ASSERT_EQ(second.TotInst, 1);
    EXPECT_TRUE(second.GetRunningInstances().at(0)->Resources.empty());
    EXPECT_FALSE(first.IsInContext());
    EXPECT_FALSE(second.IsInContext());
}

// Chosen: each consolidation ends its accumulation, and the one instance it starts is its only
// count and its only ONSTART; a receipt that does not consolidate counts nothing and notifies
// nobody.
TEST_F(Conformance, ConsolidatorCountsAndNotifiesOncePerConsolidation)
{
    cResTypeCompound *truck = Compound("Truck");
    cNodeConsolidator &cons = Make<cNodeConsolidator>("Cons");
    cNodeQueue &gate = Queue("Gate", Generic("Token"));
    cons.SetConditionText("Gate.CurCount");
    StartRun();
    const int before = net.notifications;
    cons.Receive(std::make_unique<cResCompound>(truck));
    EXPECT_EQ(net.notifications, before);
    EXPECT_EQ(cons.TotInst, 0);
    EXPECT_EQ(cons.CurInst, 0);
    Fill(gate, 1.0);
    const int opened = net.notifications;
    cons.Receive(std::make_unique<cResCompound>(truck));
    EXPECT_EQ(net.notifications, opened + 1); // the ONSTART point of the instance
    EXPECT_EQ(cons.TotInst, 1);
    EXPECT_EQ(cons.CurInst, 1);
    EXPECT_FALSE(cons.IsAccumulating());
}

// The draw count is 0 outside a draw, and a generic draw of DRAWAMT 2 with DRAWUNTIL 0 takes
// 2, 2 and 1 from a queue of 5, one draw step each.
TEST_F(Conformance, GenericDrawStepsUntilTheQueueIsEmpty)
{
    cResType *soil = Generic("Soil");
    cNodeQueue &pile = Queue("Pile", soil);
    cNodeActCombi &load = Make<cNodeActCombi>("Load");
    cLink &link = Connect(pile, load, "D1");
    link.SetExpressionText("DRAWAMT", "2");
    link.SetExpressionText("DRAWUNTIL", "0");
    StartRun();
    Fill(pile, 5.0);
    net.ResetTrace();
    ASSERT_TRUE(load.Attempt());
    EXPECT_EQ(link.GetProperty("nDraws"), 0.0);
    EXPECT_EQ(pile.CurCount, 0.0);
    EXPECT_EQ(load.GetRunningInstances().at(0)->Resources.begin()->second->GetAmount(), 5.0);
    std::vector<std::string> draws;
    for (const std::string &line : net.GetTrace())
        if (line.find("ONDRAWFROM") != std::string::npos)
            draws.push_back(line);
    EXPECT_EQ(draws, (std::vector<std::string>{"0.00,ONDRAWFROM,Pile,,,,3.00,5.00,\n",
                                               "0.00,ONDRAWFROM,Pile,,,,1.00,5.00,\n",
                                               "0.00,ONDRAWFROM,Pile,,,,0.00,5.00,\n"}));
}

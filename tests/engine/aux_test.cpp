/*
 * Runs small networks through the Fork, Dynafork, Consolidator, Assembler and Disassembler nodes
 * and checks where resources end up, which wave calls the successors get and what is written to
 * the trace. Most tests start an activity instance holding chosen resources and end it, so that
 * the node under test sees a whole release wave. Others call the choice, BeginReceive or Receive
 * directly to pin one value or error. The fixtures start the run before nodes are made, and the
 * Consolidator tests move the clock by hand.
 */
#include "engine_fixture.h"

namespace {
// Counts the wave calls a receiver gets.
class tCountingQueue : public cNodeQueue
{
public:
    // BeginReceive and EndReceive only count, while AfterRelease also hands the call on to
    // cNodeQueue.
    void BeginReceive() override { ++begins; }
    void EndReceive() override { ++ends; }
    void AfterRelease() override
    {
        ++afters;
        cNodeQueue::AfterRelease();
    }
    int begins = 0;
    int ends = 0;
    int afters = 0;
};
} // namespace

class Aux : public EngineTest
{
protected:
    // The member initialisers run before this body, so the four compound types exist when the run
    // starts; the tests make their nodes afterwards.
    Aux() { StartRun(); }

    cResTypeCompound *truck = Compound("Truck");
    cResTypeCompound *load = Compound("Load");
    cResTypeCompound *crew = Compound("Crew");
    cResTypeCompound *pack = Compound("Pack");

    tCountingQueue &Counting(const std::string &name, cResType *type)
    {
        tCountingQueue &q = Make<tCountingQueue>(name);
        q.SetResType(type);
        return q;
    }

    // Haul releases trucks into a router (Fork or Dynafork) with two counting queues behind it.
    template <class T> T &Router(const std::string &name)
    {
        haul = &Make<cNodeActNormal>("Haul");
        T &router = Make<T>(name);
        router.SetResType(truck);
        Connect(*haul, router, "R1");
        qa = &Counting("QA", truck);
        qb = &Counting("QB", truck);
        // Tests look links up by these names: L1 leads to QA and L2 to QB.
        Connect(router, *qa, "L1");
        Connect(router, *qb, "L2");
        return router;
    }
    // These three stay null until Router has run. Tests that build their own network declare a
    // local haul, which hides this member.
    cNodeActNormal *haul = nullptr;
    tCountingQueue *qa = nullptr;
    tCountingQueue *qb = nullptr;

    // An activity whose one instance holds n trucks, ended at once.
    void EndWithTrucks(cNodeActNormal &act, int n)
    {
        tResPool held;
        // The pool accepts equal keys, so n trucks under one type stay n separate entries.
        for (int i = 0; i < n; ++i)
            held.emplace(truck, std::make_unique<cResCompound>(truck));
        // The duration is 0.0 and the instance is ended directly by its number, so the calendar
        // need not be advanced for the wave to happen.
        const int number = act.StartInstance(std::move(held), net.GetSimTime(), 0.0).Number;
        act.EndInstance(number);
    }
};

TEST_F(Aux, ForkChoiceByCumulativeShare)
{
    cNodeAuxFork &fork = Make<cNodeAuxFork>("F");
    fork.SetResType(truck);
    cNodeQueue &a = Queue("QA", truck);
    cNodeQueue &b = Queue("QB", truck);
    cLink &first = Connect(fork, a, "L1");
    cLink &second = Connect(fork, b, "L2");
    second.SetStrengthText("3");
    EXPECT_EQ(first.GetKind(), cLink::KindFlow);
    net.SetTime(1.5);
    // The strengths 1 and 3 give the first link a share of 1 / 4 = 0.25. Of a highest draw of
    // 32767, 8191 is about 0.24998 and stays below it, while 8192 is about 0.25001 and goes to the
    // second link.
    EXPECT_EQ(cNodeAuxFork::ChooseByDraw(fork, 8191, true), &first);
    EXPECT_EQ(cNodeAuxFork::ChooseByDraw(fork, 8192, true), &second);
    EXPECT_EQ(cNodeAuxFork::ChooseByDraw(fork, 0, false), &first);
    const auto &trace = net.GetTrace();
    // One line was there before the choices, and each of the two calls with true adds a line per
    // link: 1 + 2 * 2 = 5. The call with false writes nothing.
    ASSERT_EQ(trace.size(), 5u);
    // The share column is cumulative, so QB shows 1.00 and not its own 0.75.
    EXPECT_EQ(trace[1], "1.50,FORKCHOOSE,F,,,,,,0.25,QA\n");
    EXPECT_EQ(trace[2], "1.50,FORKNOCHOOSE,F,,,,,,1.00,QB\n");
    EXPECT_EQ(trace[3], "1.50,FORKNOCHOOSE,F,,,,,,0.25,QA\n");
    EXPECT_EQ(trace[4], "1.50,FORKCHOOSE,F,,,,,,1.00,QB\n");
}

TEST_F(Aux, RoundingBelowTheLastShareChoosesTheLastPositiveLink)
{
    cNodeAuxFork &fork = Make<cNodeAuxFork>("F");
    fork.SetResType(truck);
    Connect(fork, Queue("QA", truck), "L1");
    cLink &second = Connect(fork, Queue("QB", truck), "L2");
    cLink &third = Connect(fork, Queue("QC", truck), "L3");
    second.SetStrengthText("0.3"); // 1 + 0.3 leaves the cumulative share at 0.9999999999999999
    third.SetStrengthText("0");
    // The highest draw lies past the last cumulative share, so no link is matched by comparison.
    // The fallback must skip L3, which is last but has strength 0, and take L2.
    EXPECT_EQ(cNodeAuxFork::ChooseByDraw(fork, 32767, false), &second);
}

TEST_F(Aux, AllStrengthsZeroIsAnError)
{
    cNodeAuxFork &fork = Make<cNodeAuxFork>("F");
    fork.SetResType(truck);
    Connect(fork, Queue("QA", truck), "L1").SetStrengthText("0");
    try {
        // The error comes as the wave opens, before a resource has arrived, and the node keeps it
        // for GetError as well.
        fork.BeginReceive();
        FAIL() << "no exception";
    } catch (const cException &e) {
        EXPECT_EQ(e.GetCode(), 2);
        EXPECT_EQ(e.GetMessage(),
                  "All outlinks of Fork \"F\" equate to 0, causing a logical error.");
        EXPECT_EQ(fork.GetError().GetMessage(), e.GetMessage());
    }
    cNodeAuxDynafork &dyna = Make<cNodeAuxDynafork>("D");
    dyna.SetResType(truck);
    // This Dynafork has no outlinks at all, and Receive is called without a BeginReceive before
    // it.
    EXPECT_THROW(dyna.Receive(std::make_unique<cResCompound>(truck)), cException);
}

TEST_F(Aux, ForkRoutesAWholeWaveAboutByStrength)
{
    cNodeAuxFork &fork = Router<cNodeAuxFork>("F");
    fork.GetOutLinks().at("L2")->SetStrengthText("3");
    tCountingQueue &a = *qa, &b = *qb;
    constexpr int Waves = 4000;
    for (int i = 0; i < Waves; ++i)
        EndWithTrucks(*haul, 2);
    EXPECT_EQ(a.CurCount + b.CurCount, 2.0 * Waves);
    EXPECT_EQ(static_cast<int>(a.CurCount) % 2, 0); // a wave is never split
    const double share = a.CurCount / (2.0 * Waves);
    // Both trucks of a wave go together, so the sample is 4000 choices and not 8000: sqrt(0.25 *
    // 0.75 / 4000) is about 0.0068, and five times that is about 0.034.
    EXPECT_NEAR(share, 0.25, 0.035); // five standard deviations
    EXPECT_EQ(a.begins + b.begins, Waves);
    EXPECT_EQ(a.begins, a.ends);
    EXPECT_EQ(a.afters, a.begins);
    EXPECT_EQ(b.begins, b.ends);
    // The choice lasts for one wave and is cleared when the wave is over.
    EXPECT_EQ(fork.GetChosenLink(), nullptr);
}

TEST_F(Aux, AWaveEnteringAForkTwiceLeavesNoSuccessorInsideIt)
{
    cNodeAuxFork &fork = Router<cNodeAuxFork>("F");
    Connect(*haul, fork, "R2");
    tCountingQueue &a = *qa, &b = *qb;
    for (int i = 0; i < 50; ++i)
        EndWithTrucks(*haul, 1);
    // Two choices per wave, but one truck: only the successor it is sent to begins.
    EXPECT_EQ(a.begins + b.begins, 50);
    EXPECT_EQ(a.begins, a.ends);
    EXPECT_EQ(b.begins, b.ends);
    EXPECT_GT(a.afters, 0);
    EXPECT_GT(b.afters, 0);
}

TEST_F(Aux, ForkWritesOneLinePerLinkAndChoice)
{
    cNodeActNormal &haul = Make<cNodeActNormal>("Haul");
    cNodeAuxFork &fork = Make<cNodeAuxFork>("F");
    fork.SetResType(truck);
    Connect(haul, fork, "R1");
    for (const char *name : {"QA", "QB", "QC"})
        Connect(fork, Queue(name, truck), std::string("L") + name);
    net.ResetTrace();
    EndWithTrucks(haul, 1);
    int choose = 0, noChoose = 0;
    for (const std::string &line : net.GetTrace()) {
        choose += line.find(",FORKCHOOSE,F,") != std::string::npos;
        noChoose += line.find(",FORKNOCHOOSE,F,") != std::string::npos;
    }
    // One wave over one inlink makes one choice among three outlinks: one line for the chosen link
    // and two for the others.
    EXPECT_EQ(choose, 1);
    EXPECT_EQ(noChoose, 2);
}

TEST_F(Aux, DynaforkChoosesPerResource)
{
    Router<cNodeAuxDynafork>("D");
    tCountingQueue &a = *qa, &b = *qb;
    EndWithTrucks(*haul, 40);
    EXPECT_EQ(a.CurCount + b.CurCount, 40.0);
    EXPECT_GT(a.CurCount, 0.0);
    EXPECT_GT(b.CurCount, 0.0);
    // Each queue's wave is opened and closed once, however many of the 40 trucks it gets.
    EXPECT_EQ(a.begins, 1);
    EXPECT_EQ(a.ends, 1);
    EXPECT_EQ(b.begins, 1);
    EXPECT_EQ(b.ends, 1);
    EXPECT_EQ(net.GetTrace().size(), 1u + 2u); // no Fork lines, the BEFOREEND and ONEND only
}

class Consolidation : public Aux
{
protected:
    Consolidation()
    {
        cons = &Make<cNodeConsolidator>("Cons");
        out = &Queue("Out", truck);
        // The gate has no links; it matters only to a condition text that reads its count by name.
        gate = &Queue("Gate", Generic("Token"));
        Connect(*cons, *out, "R1");
    }
    void Arrive(double t)
    {
        // This sets the clock without running events, so an instance started by the receipt keeps
        // running until Advance.
        net.SetTime(t);
        cons->Receive(std::make_unique<cResCompound>(truck));
    }
    void Advance()
    {
        // Only events due at exactly the current time are run, so the clock never moves on. The
        // emptiness test must come first, since FirstTime needs an entry.
        while (!net.GetCalendar().IsEmpty() && net.GetCalendar().FirstTime() == net.GetSimTime())
            net.AdvanceTime();
    }
    cNodeConsolidator *cons;
    cNodeQueue *out;
    cNodeQueue *gate;
};

TEST_F(Consolidation, DefaultConditionStartsAnInstancePerReceipt)
{
    Arrive(1.0);
    EXPECT_EQ(cons->TotInst, 1);
    EXPECT_EQ(cons->AveDur, 0.0);
    Advance();
    EXPECT_EQ(out->CurCount, 1.0);
    EXPECT_EQ(cons->CurInst, 0);
    EXPECT_FALSE(cons->IsAccumulating());
}

TEST_F(Consolidation, EachConsolidationTimesItsOwnAccumulation)
{
    cons->SetConditionText("Gate.CurCount");
    Arrive(1.0);
    Arrive(2.0);
    EXPECT_EQ(cons->TotInst, 0);
    EXPECT_TRUE(cons->IsAccumulating());
    // Filling the gate does not consolidate by itself: the condition is evaluated at the next
    // receipt. The instance therefore holds the trucks of 1, 2 and 4, starts at the first receipt
    // and lasts 4 - 1 = 3.
    Fill(*gate, 1.0);
    Arrive(4.0);
    ASSERT_EQ(cons->TotInst, 1);
    const cActInstance &first = *cons->GetRunningInstances().at(0);
    EXPECT_EQ(first.StartTime, 1.0);
    EXPECT_EQ(first.Duration, 3.0);
    EXPECT_EQ(first.Resources.size(), 3u);
    // A receipt in the same time step starts a new accumulation and is kept apart.
    gate->DrawAmount(1.0);
    Arrive(4.0);
    EXPECT_EQ(cons->CountOf(truck), 1.0);
    Advance();
    EXPECT_EQ(out->CurCount, 3.0);
    EXPECT_EQ(cons->CountOf(truck), 1.0);
    EXPECT_EQ(cons->CurInst, 0);
    Fill(*gate, 1.0);
    // The trucks received at 4 and 10 leave together, which brings Out to 3 + 2 = 5 and gives a
    // duration of 10 - 4 = 6.
    Arrive(10.0);
    Advance();
    EXPECT_EQ(cons->TotInst, 2);
    EXPECT_EQ(cons->CurInst, 0);
    EXPECT_EQ(cons->MaxDur, 6.0); // the second accumulation began at 4
    EXPECT_EQ(cons->MinDur, 3.0);
    EXPECT_EQ(out->CurCount, 5.0);
}

TEST_F(Aux, AssemblerMakesOneCompoundPerWave)
{
    cNodeActNormal &haul = Make<cNodeActNormal>("Haul");
    cNodeAuxAssembler &assembler = Make<cNodeAuxAssembler>("Asm");
    assembler.SetResType(pack);
    Connect(haul, assembler, "R1", truck);
    Connect(haul, assembler, "R2", load);
    tCountingQueue &packs = Counting("Packs", pack);
    // A link out of an Assembler is a release link, whereas one out of a Fork is a flow link.
    EXPECT_EQ(Connect(assembler, packs, "R3").GetKind(), cLink::KindRelease);
    tResPool held;
    held.emplace(truck, std::make_unique<cResCompound>(truck));
    held.emplace(truck, std::make_unique<cResCompound>(truck));
    held.emplace(load, std::make_unique<cResCompound>(load));
    haul.StartInstance(std::move(held), 0.0, 0.0);
    // Instance numbers start at 0 for the activity, so the later empty wave ends number 1. Here R1
    // brings two trucks and R2 one load, and all three go into the same compound.
    haul.EndInstance(0);
    ASSERT_EQ(packs.GetContent().size(), 1u);
    const auto &first = static_cast<const cResCompound &>(*packs.GetContent()[0]);
    EXPECT_EQ(first.Components().size(), 3u);
    // The trucks and the load made earlier do not use up numbers of the pack type.
    EXPECT_EQ(first.ResNum, 1u);
    EXPECT_EQ(packs.begins, 1);
    EXPECT_EQ(packs.ends, 1);
    haul.StartInstance({}, 0.0, 0.0); // a wave with nothing still makes a compound
    haul.EndInstance(1);
    ASSERT_EQ(packs.GetContent().size(), 2u);
    const auto &second = static_cast<const cResCompound &>(*packs.GetContent()[1]);
    EXPECT_EQ(second.ResNum, 2u);
    EXPECT_TRUE(second.Components().empty());
    EXPECT_TRUE(assembler.IsEmpty());
}

TEST_F(Aux, DisassemblerSendsEachComponentByType)
{
    cNodeActNormal &haul = Make<cNodeActNormal>("Haul");
    cNodeAuxDisAssembler &dis = Make<cNodeAuxDisAssembler>("Dis");
    dis.SetResType(pack);
    Connect(haul, dis, "R1");
    cNodeQueue &trucks = Queue("Trucks", truck);
    cNodeQueue &loads = Queue("Loads", load);
    // The link takes its type from the queue behind it and not from the pack the Disassembler
    // receives; that type decides which components go over it.
    EXPECT_EQ(Connect(dis, trucks, "R2").GetResType(), truck);
    Connect(dis, loads, "R3");
    auto compound = std::make_unique<cResCompound>(pack);
    compound->Components().emplace(truck, std::make_unique<cResCompound>(truck));
    compound->Components().emplace(load, std::make_unique<cResCompound>(load));
    // No outlink carries this type.
    compound->Components().emplace(crew, std::make_unique<cResCompound>(crew));
    tResPool held;
    held.emplace(pack, std::move(compound));
    haul.StartInstance(std::move(held), 0.0, 0.0);
    haul.EndInstance(0);
    EXPECT_EQ(trucks.CurCount, 1.0);
    EXPECT_EQ(loads.CurCount, 1.0);
    EXPECT_TRUE(dis.IsEmpty()); // the crew was dropped
    // The wave is opened and closed by hand here because no activity releases the sand.
    dis.BeginReceive();
    dis.Receive(std::make_unique<cResGen>(Generic("Sand"), 2.0)); // not a compound: it goes
    dis.EndReceive();
    EXPECT_EQ(trucks.CurCount, 1.0);
}

#include "engine_fixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

namespace {
// Records the calls a release wave makes, to check their order.
std::vector<std::string> g_calls;

class tProbeQueue : public cNodeQueue
{
public:
    void BeginReceive() override { g_calls.push_back("Begin " + Name()); }
    void Receive(tResPtr r) override
    {
        g_calls.push_back("Receive " + Name());
        cNodeQueue::Receive(std::move(r));
    }
    void EndReceive() override { g_calls.push_back("End " + Name()); }
    void AfterRelease() override
    {
        g_calls.push_back("After " + Name());
        cNodeQueue::AfterRelease();
    }
};

// A queue whose hooks run a step once, the first time they are reached (to change the model
// in the middle of a release wave or a draw).
class tConnectingQueue : public tProbeQueue
{
public:
    std::function<void()> onEnd;
    std::function<void()> onDraw;
    void EndReceive() override
    {
        tProbeQueue::EndReceive();
        RunOnce(onEnd);
    }
    void OnDrawFrom() override
    {
        tProbeQueue::OnDrawFrom();
        RunOnce(onDraw);
    }

private:
    static void RunOnce(std::function<void()> &step)
    {
        if (step)
            std::exchange(step, nullptr)();
    }
};

class tProbeNormal : public cNodeActNormal
{
public:
    void BeforeEnd() override
    {
        g_calls.push_back("BeforeEnd " + Name());
        cNodeActNormal::BeforeEnd();
    }
    void OnEnd() override
    {
        g_calls.push_back("OnEnd " + Name());
        cNodeActNormal::OnEnd();
    }
    void InstancesChanged() override { g_calls.push_back("InstancesChanged " + Name()); }
};
} // namespace

class Activities : public EngineTest
{
protected:
    Activities() { g_calls.clear(); }
    cResType *soil = Generic("Soil");
    cResTypeCompound *truck = Compound("Truck");

    // Runs one instance of the activity, holding 2 soil and a truck, from 0 to 1.
    bool RunOneWithSoilAndTruck(cNodeAct &activity)
    {
        tResPool held;
        held.emplace(soil, std::make_unique<cResGen>(soil, 2.0));
        held.emplace(truck, std::make_unique<cResCompound>(truck));
        const int number = activity.StartInstance(std::move(held), 0.0, 1.0).Number;
        net.SetTime(1.0);
        return activity.EndInstance(number);
    }
};

TEST_F(Activities, StartValuesAndFirstInstanceNumber)
{
    cNodeActNormal &haul = Make<cNodeActNormal>("Haul");
    EXPECT_EQ(haul.FirstStart, 100000.0);
    EXPECT_EQ(haul.MinDur, 1000000.0);
    EXPECT_EQ(haul.MaxDur, -1.0);
    EXPECT_EQ(haul.LastStart, -1.0);
    StartRun();
    cActInstance &first = haul.StartInstance({}, 0.0, 2.0);
    EXPECT_EQ(first.Number, 0);
    EXPECT_EQ(first.ActivityName(), "Haul");
    EXPECT_EQ(first.EndTime, 2.0);
    EXPECT_EQ(haul.StartInstance({}, 1.0, 2.0).Number, 1);
    EXPECT_EQ(haul.TotInst, 2);
    EXPECT_EQ(haul.CurInst, 2);
    EXPECT_EQ(net.GetCalendar().Count(), 2u);
    // Renamed while it runs, the instance keeps the name it started under, through a second
    // rename too; an instance started afterwards has the new name.
    ASSERT_TRUE(haul.Rename("Haul2"));
    ASSERT_TRUE(haul.Rename("Haul3"));
    EXPECT_EQ(first.ActivityName(), "Haul");
    EXPECT_EQ(haul.StartInstance({}, 2.0, 2.0).ActivityName(), "Haul3");
}

TEST_F(Activities, IntervalAndDurationStatistics)
{
    cNodeActNormal &haul = Make<cNodeActNormal>("Haul");
    StartRun();
    haul.StartInstance({}, 2.0, 4.0);
    EXPECT_TRUE(std::isnan(haul.SDDur()));
    EXPECT_EQ(haul.SDInter(), 0.0);
    haul.StartInstance({}, 5.0, 6.0);
    EXPECT_TRUE(std::isnan(haul.SDInter())); // one interval so far
    EXPECT_EQ(haul.AveDur, 5.0);
    EXPECT_DOUBLE_EQ(haul.SDDur(), std::sqrt(2.0));
    haul.StartInstance({}, 11.0, 5.0);
    EXPECT_EQ(haul.AveInter, 4.5);
    EXPECT_EQ(haul.MinInter, 3.0);
    EXPECT_EQ(haul.MaxInter, 6.0);
    EXPECT_DOUBLE_EQ(haul.SDInter(), std::sqrt(4.5));
    EXPECT_EQ(haul.FirstStart, 2.0);
    EXPECT_EQ(haul.LastStart, 11.0);
    EXPECT_EQ(haul.MinDur, 4.0);
    EXPECT_EQ(haul.MaxDur, 6.0);
    haul.Reset();
    EXPECT_EQ(haul.TotInst, 0);
    EXPECT_EQ(haul.AveInter, 0.0);
    EXPECT_EQ(haul.MinInter, 1000000.0);
    EXPECT_TRUE(haul.GetInstanceCount() == 0);
}

TEST_F(Activities, StartValuesAreNumbersNotInfinities)
{
    cNodeActNormal &late = Make<cNodeActNormal>("Late");
    StartRun();
    late.StartInstance({}, 200000.0, 2000000.0);
    // The first sample is the minimum, however far beyond the start values it lies.
    EXPECT_EQ(late.FirstStart, 200000.0);
    EXPECT_EQ(late.MinDur, 2000000.0);
    EXPECT_EQ(late.MaxDur, 2000000.0);
}

TEST_F(Activities, EndInstanceReleasesInOrderAndDestroysTheRest)
{
    auto &haul = Make<tProbeNormal>("Haul");
    auto &a = Make<tProbeQueue>("A");
    a.SetResType(truck);
    auto &b = Make<tProbeQueue>("B");
    b.SetResType(soil);
    Connect(haul, b, "L1");
    Connect(haul, a, "L2");
    StartRun();
    tResPool held;
    held.emplace(soil, std::make_unique<cResGen>(soil, 1.0));
    held.emplace(truck, std::make_unique<cResCompound>(truck));
    cResTypeCompound *crew = Compound("Crew");
    auto foreman = std::make_unique<cResCompound>(crew);
    crew->Instances()[foreman->GetName()] = foreman.get(); // leaves the table when destroyed
    held.emplace(crew, std::move(foreman));
    haul.StartInstance(std::move(held), 0.0, 3.0);
    net.SetTime(3.0);
    EXPECT_TRUE(haul.EndInstance(0));
    const std::vector<std::string> expected = {"BeforeEnd Haul",
                                               "Begin B",
                                               "Begin A",
                                               "Receive B",
                                               "Receive A",
                                               "End B",
                                               "End A",
                                               "OnEnd Haul",
                                               "After B",
                                               "After A",
                                               "InstancesChanged Haul"};
    EXPECT_EQ(g_calls, expected);
    EXPECT_EQ(b.CurCount, 1.0);
    EXPECT_EQ(a.CurCount, 1.0);
    EXPECT_TRUE(crew->Instances().empty());
    EXPECT_TRUE(haul.IsEmpty()); // the crew, released by no link, left the model
    EXPECT_EQ(haul.CurInst, 0);
    EXPECT_TRUE(haul.GetInstanceCount() == 0);
    EXPECT_FALSE(haul.IsInContext());
    const auto &trace = net.GetTrace();
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_EQ(trace[1], "3.00,BEFOREEND,Haul(0),,,,\n");
    EXPECT_EQ(trace[2], "3.00,ONEND,Haul(0),,,,\n");
}

// A receiver's hook that connects links to the ending activity in the middle of its release
// moves the activity's link list: the walks go on over the list as it is now.
TEST_F(Activities, LinksConnectedDuringTheReleaseWaveDoNotDerailIt)
{
    auto &haul = Make<tProbeNormal>("Haul");
    auto &a = Make<tConnectingQueue>("A");
    a.SetResType(soil);
    auto &b = Make<tProbeQueue>("B");
    b.SetResType(soil);
    Connect(haul, a, "L1");
    Connect(haul, b, "L2");
    a.onEnd = [&] {
        for (int i = 0; i < 40; ++i)
            Connect(haul, b, "M" + std::to_string(10 + i));
    };
    StartRun();
    tResPool held;
    held.emplace(soil, std::make_unique<cResGen>(soil, 1.0));
    haul.StartInstance(std::move(held), 0.0, 3.0);
    net.SetTime(3.0);
    ASSERT_TRUE(haul.EndInstance(0));
    EXPECT_EQ(haul.GetOutLinkList().size(), 42u);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "End B"), 41);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "After B"), 41);
    EXPECT_EQ(a.CurCount + b.CurCount, 2.0); // one unit each way, as RELEASEAMT gives
}

// The end hands the held resources on before ONEND; what the ONEND statements ask of them is
// answered from a record of the instance, made only when there are such statements.
TEST_F(Activities, OnEndSeesWhatTheEndHandedOn)
{
    struct tAsking : cNodeActNormal
    {
        void OnEnd() override
        {
            cNodeActNormal::OnEnd();
            asked.push_back(cExpression("Haul.Soil.Count").Evaluate({}));
            asked.push_back(cExpression("Haul.Truck.Count").Evaluate({}));
        }
        std::vector<double> asked;
    };
    auto &haul = Make<tAsking>("Haul");
    auto &a = Make<cNodeQueue>("A");
    a.SetResType(soil);
    Connect(haul, a, "L1");
    StartRun();
    for (const bool withStatement : {true, false}) {
        SCOPED_TRACE(withStatement);
        haul.asked.clear();
        if (withStatement)
            haul.AddOnEnd(std::make_unique<cStatement>("PRINT log \"x\""));
        tResPool held;
        held.emplace(soil, std::make_unique<cResGen>(soil, 2.5));
        held.emplace(truck, std::make_unique<cResCompound>(truck));
        const int number = haul.StartInstance(std::move(held), 0.0, 3.0).Number;
        ASSERT_TRUE(haul.EndInstance(number));
        const std::vector<double> expected =
            withStatement ? std::vector<double>{2.5, 1.0} : std::vector<double>{0.0, 0.0};
        EXPECT_EQ(haul.asked, expected);
        haul.Reset();
        haul.ForgetRunCommand();
    }
    EXPECT_EQ(a.CurCount, 2.0); // the release amount, 1, from each end
}

TEST_F(Activities, DurationPropertyFollowsTheCurrentInstance)
{
    cNodeActNormal &haul = Make<cNodeActNormal>("Haul");
    EXPECT_EQ(haul.GetProperty("Duration"), 0.0);
    StartRun();
    cActInstance &instance = haul.StartInstance({}, 0.0, 7.0);
    net.GetContext().SetCurrentInstance(&instance);
    EXPECT_EQ(haul.GetProperty("Duration"), 7.0);
    net.GetContext().SetCurrentInstance(nullptr);
    EXPECT_EQ(haul.GetProperty("CurInst"), 1.0);
    EXPECT_EQ(haul.GetProperty("TotInst"), 1.0);
    EXPECT_EQ(haul.GetProperty("AveDur"), 7.0);
    EXPECT_EQ(haul.GetProperty("InContext"), 0.0);
    EXPECT_EQ(haul.GetProperty("MaxDur"), 7.0);
    // Not current, the duration is the activity's latest.
    EXPECT_EQ(haul.GetProperty("Duration"), 7.0);
    try {
        haul.GetProperty("Foo");
        ADD_FAILURE() << "no exception";
    } catch (const cException &e) {
        EXPECT_EQ(e.GetMessage(), "Activity Haul has no property Foo.");
    }
}

TEST_F(Activities, InstancesStartedWhileEditingAreNotScheduled)
{
    cNodeActNormal &haul = Make<cNodeActNormal>("Haul");
    haul.StartInstance({}, 0.0, 1.0);
    EXPECT_TRUE(net.GetCalendar().IsEmpty());
}

// An instance ended ahead of its time, or one of an activity that is removed, leaves the
// calendar with it: the run never reaches a second end or a destroyed instance.
TEST_F(Activities, InstancesThatGoEarlyLeaveTheCalendar)
{
    cNodeActNormal &haul = Make<cNodeActNormal>("Haul");
    cNodeActNormal &dump = Make<cNodeActNormal>("Dump");
    StartRun();
    haul.StartInstance({}, 0.0, 2.0);
    haul.StartInstance({}, 0.0, 5.0);
    dump.StartInstance({}, 0.0, 3.0);
    ASSERT_TRUE(haul.EndInstance(0));
    EXPECT_FALSE(haul.EndInstance(0));
    EXPECT_EQ(net.GetCalendar().Count(), 2u);
    ASSERT_TRUE(net.RemoveElement("Dump"));
    EXPECT_EQ(net.GetCalendar().Count(), 1u);
    ASSERT_TRUE(net.AdvanceTime());
    EXPECT_EQ(net.GetSimTime(), 5.0);
    EXPECT_EQ(haul.TotInst - haul.CurInst, 2);
    EXPECT_EQ(haul.GetInstanceCount(), 0u);
    EXPECT_FALSE(net.AdvanceTime());
}

class Combis : public Activities
{
protected:
    Combis()
    {
        load = &Make<cNodeActCombi>("Load");
        pile = &Queue("Pile", soil);
        trucks = &Queue("Trucks", truck);
        Connect(*pile, *load, "L1");
        Connect(*trucks, *load, "L2");
        StartRun();
    }
    cNodeActCombi *load;
    cNodeQueue *pile;
    cNodeQueue *trucks;
};

TEST_F(Combis, AttemptDrawsFromEveryQueue)
{
    Fill(*pile, 3.0);
    Fill(*trucks, 2.0);
    net.SetTime(3.456);
    ASSERT_TRUE(load->Attempt());
    EXPECT_EQ(pile->CurCount, 2.0);
    EXPECT_EQ(trucks->CurCount, 1.0);
    ASSERT_EQ(load->GetInstanceCount(), 1u);
    const cActInstance &instance = *load->GetRunningInstances().at(0);
    EXPECT_EQ(instance.Resources.size(), 2u);
    EXPECT_EQ(instance.StartTime, 3.456);
    EXPECT_EQ(net.GetTrace()[1], "3.46,ATTEMPT,Load,Success,,,,\n");
    EXPECT_FALSE(load->IsInContext());
}

TEST_F(Combis, LinksConnectedDuringTheDrawsDoNotDerailThem)
{
    auto &rocks = Make<tConnectingQueue>("Rocks");
    rocks.SetResType(soil);
    Connect(rocks, *load, "L0");
    Fill(rocks, 100.0);
    Fill(*pile, 3.0);
    Fill(*trucks, 2.0);
    // Added after every link there is: the walk meets each new one once, when it gets there.
    rocks.onDraw = [&] {
        for (int i = 0; i < 40; ++i)
            Connect(rocks, *load, "M" + std::to_string(10 + i));
    };
    ASSERT_TRUE(load->Attempt());
    EXPECT_EQ(load->GetInLinkList().size(), 43u);
    EXPECT_EQ(rocks.CurCount, 59.0); // L0 and the forty new links, one unit each
    EXPECT_EQ(pile->CurCount, 2.0);
    EXPECT_EQ(trucks->CurCount, 1.0);
}

TEST_F(Combis, NoQueueSupportFailsBeforeAnyDraw)
{
    Fill(*pile, 3.0);
    EXPECT_TRUE(load->CanAttempt());
    EXPECT_FALSE(load->Attempt());
    EXPECT_EQ(pile->CurCount, 3.0); // the soil was not drawn although L1 comes first
    EXPECT_FALSE(load->IsAttemptPending());
    EXPECT_FALSE(load->CanAttempt());
    EXPECT_EQ(net.GetTrace().back(), "0.00,ATTEMPT,Load,Fail-QueueSupport,,,,\n");
    // A draw from a queue it draws from marks it again.
    pile->DrawAmount(1.0);
    EXPECT_TRUE(load->CanAttempt());
}

TEST_F(Combis, ClosedSemaphoreKeepsThePendingFlag)
{
    Fill(*pile, 3.0);
    Fill(*trucks, 1.0);
    load->SetSemaphoreText("0");
    EXPECT_TRUE(load->CanAttempt());
    EXPECT_FALSE(load->Attempt());
    EXPECT_TRUE(load->IsAttemptPending());
    EXPECT_EQ(net.GetTrace().back(), "0.00,ATTEMPT,Load,Fail-Semaphore,,,,\n");
    load->SetAttemptPending(false);
    EXPECT_TRUE(load->CanAttempt()); // an own semaphore is tried every time
}

// The semaphore "1" is taken as open without evaluating it: that must follow the text, also
// through a text that fails to compile and leaves the previous one.
TEST_F(Combis, DefaultSemaphoreFollowsTheText)
{
    Fill(*pile, 3.0);
    Fill(*trucks, 2.0);
    load->SetSemaphoreText("0");
    EXPECT_THROW(load->SetSemaphoreText("1+"), cException);
    EXPECT_EQ(load->GetSemaphoreText(), "0");
    EXPECT_FALSE(load->Attempt());
    EXPECT_EQ(net.GetTrace().back(), "0.00,ATTEMPT,Load,Fail-Semaphore,,,,\n");
    load->SetSemaphoreText("1");
    EXPECT_TRUE(load->Attempt());
    EXPECT_EQ(load->TotInst, 1);
    load->SetSemaphoreText("2-2");
    EXPECT_FALSE(load->Attempt());
    EXPECT_EQ(net.GetTrace().back(), "0.00,ATTEMPT,Load,Fail-Semaphore,,,,\n");
}

TEST_F(Combis, ResetMakesTheCombiPendingAgain)
{
    load->SetAttemptPending(false);
    load->Reset();
    EXPECT_TRUE(load->IsAttemptPending());
}

TEST_F(Combis, PriorityIsTruncatedTowardZero)
{
    load->SetPriorityText("2.9");
    EXPECT_EQ(load->EvaluatePriority(), 2);
    load->SetPriorityText("1e10");
    EXPECT_EQ(load->EvaluatePriority(), std::numeric_limits<int>::max());
}

TEST_F(Activities, NormalStartsOneInstancePerWave)
{
    cNodeActNormal &load = Make<cNodeActNormal>("Load");
    cNodeActNormal &haul = Make<cNodeActNormal>("Haul");
    Connect(load, haul, "L1", soil);
    Connect(load, haul, "L2", truck);
    StartRun();
    RunOneWithSoilAndTruck(load);
    ASSERT_EQ(haul.GetInstanceCount(), 1u);
    const cActInstance &instance = *haul.GetRunningInstances().at(0);
    EXPECT_EQ(instance.Resources.size(), 2u);
    EXPECT_EQ(instance.StartTime, 1.0);
    EXPECT_EQ(haul.GetReceiveDepth(), 0);
    EXPECT_FALSE(haul.IsInContext());
    // An end that releases nothing still starts an instance.
    load.StartInstance({}, 1.0, 1.0);
    load.EndInstance(1);
    EXPECT_EQ(haul.TotInst, 2);
}

// A Normal among the receivers takes its turn in each walk of the wave, in link order: in
// context from the first walk on, started by the third, out of context after the last.
TEST_F(Activities, NormalAmongTheReceiversTakesItsTurnInTheWave)
{
    struct tWatching : tProbeQueue
    {
        const cNodeActNormal *watched = nullptr;
        void Receive(tResPtr r) override
        {
            g_calls.push_back(Watch());
            tProbeQueue::Receive(std::move(r));
        }
        void AfterRelease() override
        {
            g_calls.push_back(Watch());
            tProbeQueue::AfterRelease();
        }
        std::string Watch() const
        {
            return "Haul " + std::to_string(watched->IsInContext()) + " " +
                   std::to_string(watched->TotInst);
        }
    };
    auto &load = Make<tProbeNormal>("Load");
    auto &a = Make<tWatching>("A");
    a.SetResType(soil);
    auto &haul = Make<cNodeActNormal>("Haul");
    auto &b = Make<tWatching>("B");
    b.SetResType(soil);
    a.watched = b.watched = &haul;
    Connect(load, a, "L1");
    Connect(load, haul, "L2", truck);
    Connect(load, b, "L3");
    StartRun();
    ASSERT_TRUE(RunOneWithSoilAndTruck(load));
    const std::vector<std::string> expected = {
        "BeforeEnd Load", "Begin A",   "Begin B",  "Haul 1 0", "Receive A",
        "Haul 1 0",       "Receive B", "End A",    "End B",    "OnEnd Load",
        "Haul 1 1",       "After A",   "Haul 0 1", "After B",  "InstancesChanged Load"};
    EXPECT_EQ(g_calls, expected);
    ASSERT_EQ(haul.GetInstanceCount(), 1u);
    EXPECT_EQ(haul.GetRunningInstances().at(0)->Resources.size(), 1u);
    EXPECT_EQ(haul.GetReceiveDepth(), 0);
    EXPECT_EQ(a.CurCount + b.CurCount, 2.0);
}

TEST_F(Activities, NormalDiscardsZeroAmounts)
{
    cNodeActNormal &haul = Make<cNodeActNormal>("Haul");
    haul.BeginReceive();
    haul.Receive(std::make_unique<cResGen>(soil, 0.0));
    EXPECT_TRUE(haul.IsEmpty());
    haul.Receive(std::make_unique<cResGen>(soil, 1.5));
    EXPECT_EQ(haul.CountOf(soil), 1.5);
    haul.EndReceive();
    EXPECT_TRUE(haul.IsEmpty());
}

/*
 * Checks whole runs: validation, the order in which Combis are attempted, the advance of the
 * clock, and the ways a run ends. A typical test makes queues and activities, connects them, calls
 * StartRun, fills the queues and calls Simulate, then compares counts, clock and trace with values
 * worked by hand. Within a run the Combis are attempted by priority, the clock moves to the next
 * end, the ends due there are processed, and the end condition is tested before new attempts.
 * Failures come out as exceptions with a code and a message, so the helpers check both.
 */
#include "engine_fixture.h"

class Run : public EngineTest
{
protected:
    cResType *soil = Generic("Soil");

    // Priority and duration are given as text, so they may be numbers or expressions; the duration
    // is 1 unless a test needs another.
    cNodeActCombi &Combi(const std::string &name, const std::string &priority,
                         const std::string &duration = "1")
    {
        cNodeActCombi &combi = Make<cNodeActCombi>(name);
        combi.SetPriorityText(priority);
        combi.SetDurationText(duration);
        return combi;
    }

    // A Combi A that draws from Q and releases back to it: a cycle that never ends by itself.
    cNodeActCombi &Cycle(cNodeQueue &q, const std::string &duration)
    {
        cNodeActCombi &a = Combi("A", "0", duration);
        Connect(q, a, "L1");
        Connect(a, q, "L2");
        return a;
    }

    // Builds the list anew on each call, so a test can change a priority and see its effect on the
    // next pass.
    std::vector<std::string> AttemptOrder()
    {
        net.BuildAttemptList();
        std::vector<std::string> names;
        for (cNodeActCombi *combi : net.GetAttemptList())
            names.push_back(combi->GetName());
        return names;
    }

    // The step throws the cException with that code and message.
    template <class tStep> void ExpectFailure(tStep step, int code, const std::string &message)
    {
        // FAIL returns from this helper alone, so the calling test goes on. An exception of
        // another type is not caught here and fails the test.
        try {
            step();
            FAIL() << "no exception";
        } catch (const cException &e) {
            EXPECT_EQ(e.GetCode(), code);
            EXPECT_EQ(e.GetMessage(), message);
        }
    }
    // A model refused before the run carries code 4.
    void ExpectValidation(const std::string &message)
    {
        ExpectFailure([this] { net.Validate(); }, 4, message);
    }
    // A run that breaks off because of the model carries code 2, unlike one stopped by a limit,
    // which carries 6.
    void ExpectRunFailure(const std::string &message)
    {
        ExpectFailure([this] { net.Simulate(); }, 2, message);
    }

    // Lines of the trace that contain the text, in order.
    std::vector<std::string> TraceWith(const std::string &text)
    {
        std::vector<std::string> lines;
        for (const std::string &line : net.GetTrace())
            if (line.find(text) != std::string::npos)
                lines.push_back(line);
        return lines;
    }
};

TEST_F(Run, ValidationMessages)
{
    cNodeQueue &q = Queue("Q", soil);
    cNodeActCombi &load = Make<cNodeActCombi>("Load");
    // A Combi with no inlinks has nothing to hold it back, so validation has to refuse it before a
    // run starts.
    ExpectValidation("Simulation failed to start.\nCombi \"Load\" does not have any inlinks and "
                     "will be started infinitely.");
    Connect(q, load, "L1");
    // One inlink is enough: this call must not throw.
    net.Validate();
    cNodeAuxFork &fork = Make<cNodeAuxFork>("Fork1");
    fork.SetResType(soil);
    ExpectValidation("Simulation failed to start.\nFork \"Fork1\" does not have any outlinks "
                     "which causes a logical error in the model.");
    EXPECT_EQ(fork.GetError().GetCode(), 4);
    Make<cNodeAuxDynafork>("Dyna"); // a Dynafork without outlinks is not refused here
    // This link has a predecessor and no successor, while Floating has neither. Fork1 still lacks
    // outlinks, yet the message below is about the links, so the links are checked before the
    // forks.
    cLink &loose = Make<cLink>("Eloose");
    loose.SetPredecessor(&q);
    Make<cLink>("Floating"); // every link without both ends is named
    ExpectValidation("Simulation failed to start.\nOne or more links not connected properly: "
                     "Eloose, Floating.");
}

TEST_F(Run, AttemptOrderByTruncatedPriorityThenCreation)
{
    // 2.9 is cut to 2 and ties with A, so B comes first because it was made first. Comparing the
    // full numbers would give the same order here, but the names would not.
    Combi("B", "2.9");
    Combi("A", "2");
    EXPECT_EQ(AttemptOrder(), (std::vector<std::string>{"B", "A"}));
    net.FindCombi("A")->SetPriorityText("3");
    EXPECT_EQ(AttemptOrder(), (std::vector<std::string>{"A", "B"}));
}

// A reset or a cleared model empties the kept list: the next pass makes it again.
TEST_F(Run, AttemptListIsMadeAgainAfterAResetOrAClear)
{
    Combi("B", "2");
    Combi("A", "1");
    EXPECT_EQ(AttemptOrder(), (std::vector<std::string>{"B", "A"}));
    net.ResetRun();
    EXPECT_EQ(AttemptOrder(), (std::vector<std::string>{"B", "A"}));
    // The kept list holds plain pointers to the Combis, so it has to be emptied with them or the
    // next pass would read destroyed nodes.
    net.ClearElements();
    EXPECT_EQ(AttemptOrder(), (std::vector<std::string>{}));
    Combi("C", "1");
    EXPECT_EQ(AttemptOrder(), (std::vector<std::string>{"C"}));
}

TEST_F(Run, EqualPrioritiesKeepCreationOrderWhateverTheNames)
{
    Combi("Alpha", "5");
    Combi("Beta", "3");
    Combi("Gamma", "5");
    Combi("Aardvark", "3");
    // The two fives come first and then the two threes, each pair as it was made. Sorting ties by
    // name would put Aardvark before Beta.
    EXPECT_EQ(AttemptOrder(), (std::vector<std::string>{"Alpha", "Gamma", "Beta", "Aardvark"}));
}

TEST_F(Run, PlainNumberPrioritiesOrderAsEvaluatedOnes)
{
    // The same priorities, once as numbers (read once) and once as named values (evaluated
    // at every comparison), must give the same list. Negative ones can only be named values.
    const double priorities[] = {3.7, -1.2, 3.1, 0.0, 7.0, -0.9, 3.0, 12.5, 7.9, 0.4, -1.0, 2.0};
    std::vector<cNodeActCombi *> combis;
    for (double p : priorities) {
        // The number is taken before the Combi is added, so C0 goes with the first priority.
        const std::string n = std::to_string(combis.size());
        // The name has to be declared for the priority text to refer to the saved value.
        net.GetContext().Declare("n" + n, 1);
        net.SaveValues()["n" + n] = p;
        cNodeActCombi &combi = Make<cNodeActCombi>("C" + n);
        combi.SetPriorityText(p >= 0 ? std::to_string(p) : "n" + n);
        combis.push_back(&combi);
    }
    // In this first round the negative priorities are already named values; the loop below turns
    // the rest into names as well.
    const std::vector<std::string> plain = AttemptOrder();
    for (std::size_t i = 0; i < combis.size(); ++i)
        combis[i]->SetPriorityText("n" + std::to_string(i));
    EXPECT_EQ(AttemptOrder(), plain);
    // Cut toward zero, the priorities are 3, -1, 3, 0, 7, 0, 3, 12, 7, 0, -1 and 2. So -0.9 ranks
    // with 0.0 and 0.4, and C5 stands between C3 and C9; rounding down would move it to the end
    // beside C1 and C10.
    const std::vector<std::string> expected = {"C7",  "C4", "C8", "C0", "C2", "C6",
                                               "C11", "C3", "C5", "C9", "C1", "C10"};
    EXPECT_EQ(plain, expected);
}

// The order is kept between passes only while every priority is a number: one that is an
// expression is evaluated again at every pass.
TEST_F(Run, AttemptOrderFollowsAPriorityExpressionBetweenPasses)
{
    net.GetContext().Declare("p", 1);
    net.SaveValues()["p"] = 1.0;
    Combi("A", "p");
    Combi("B", "2");
    EXPECT_EQ(AttemptOrder(), (std::vector<std::string>{"B", "A"}));
    // Only the saved value changes and no Combi is touched, so a list kept from the last pass
    // would still put B first.
    net.SaveValues()["p"] = 3.0;
    EXPECT_EQ(AttemptOrder(), (std::vector<std::string>{"A", "B"}));
    Combi("C", "9"); // a new Combi joins at once
    EXPECT_EQ(AttemptOrder(), (std::vector<std::string>{"C", "A", "B"}));
}

TEST_F(Run, EqualEndTimesEndInSchedulingOrder)
{
    // A is made first but its instance is started second, so an order by creation or by name would
    // show in the trace.
    cNodeActNormal &late = Make<cNodeActNormal>("A");
    cNodeActNormal &early = Make<cNodeActNormal>("B");
    StartRun();
    // The start and the duration are given directly: 0 + 5, 1 + 4 and 2 + 3 all end at 5.
    early.StartInstance({}, 0.0, 5.0);
    late.StartInstance({}, 1.0, 4.0);
    early.StartInstance({}, 2.0, 3.0);
    // One advance processes all three ends, since they fall at the same time.
    ASSERT_TRUE(net.AdvanceTime());
    EXPECT_EQ(net.GetSimTime(), 5.0);
    EXPECT_EQ(TraceWith("ONEND"),
              (std::vector<std::string>{"5.00,ONEND,B(0),,,,\n", "5.00,ONEND,A(0),,,,\n",
                                        "5.00,ONEND,B(1),,,,\n"}));
    // No end is left in the calendar, so the clock cannot advance.
    EXPECT_FALSE(net.AdvanceTime());
}

TEST_F(Run, ZeroDurationStartEndsTheScanButThePassGoesOn)
{
    cNodeQueue &q1 = Queue("Q1", soil);
    cNodeQueue &q2 = Queue("Q2", soil);
    cNodeQueue &q3 = Queue("Q3", soil);
    // B has the highest priority but finds Q2 empty on its first attempt, because only A's end
    // puts something there.
    cNodeActCombi &b = Combi("B", "3", "5"); // draws what A's end releases
    cNodeActCombi &a = Combi("A", "2", "0");
    cNodeActCombi &c = Combi("C", "1", "2");
    Connect(q1, a, "L1");
    Connect(a, q2, "L2");
    Connect(q2, b, "L3");
    Connect(q3, c, "L4");
    StartRun();
    Fill(q1, 1.0);
    Fill(q3, 1.0);
    net.Simulate();
    EXPECT_EQ(a.TotInst, 1);
    EXPECT_EQ(c.TotInst, 1);
    ASSERT_EQ(b.TotInst, 1);
    // A takes no time, so what it releases reaches B while the clock is still at 0.
    EXPECT_EQ(b.FirstStart, 0.0);
    // C starts before B although it ranks lowest: after A's start the pass goes on down the list
    // before it returns to the top.
    EXPECT_EQ(TraceWith("Success"), (std::vector<std::string>{"0.00,ATTEMPT,A,Success,,,,\n",
                                                              "0.00,ATTEMPT,C,Success,,,,\n",
                                                              "0.00,ATTEMPT,B,Success,,,,\n"}));
    EXPECT_EQ(net.GetSimTime(), 5.0); // the run ends at the last end
}

TEST_F(Run, EndConditionIsTestedBeforeTheAttempts)
{
    cNodeQueue &q1 = Queue("Q1", soil);
    cNodeQueue &done = Queue("Done", soil);
    cNodeActCombi &a = Combi("A", "0", "3");
    cNodeActCombi &b = Combi("B", "0", "1");
    Connect(q1, a, "L1");
    Connect(a, done, "L2");
    Connect(done, b, "L3");
    // The semaphore is open while the count is not zero: it reads 2, then 1, and then 0, which
    // closes it.
    a.SetSemaphoreText("Q1.CurCount"); // two starts at 0, both ending at 3
    StartRun();
    // A plain count serves as the condition, which holds as soon as the count is not zero. Both
    // units reach Done at 3, and B could start there if the attempts came first.
    net.EndCondition().SetText("Done.CurCount", true);
    Fill(q1, 2.0);
    net.Simulate();
    EXPECT_EQ(net.GetSimTime(), 3.0);
    EXPECT_EQ(a.TotInst, 2);
    EXPECT_EQ(done.CurCount, 2.0); // both ends at 3 were processed
    EXPECT_EQ(b.TotInst, 0);       // but nothing was attempted at 3
}

TEST_F(Run, ResetModelClearsTheLanguageTables)
{
    net.GetContext().Declare("x", 1);
    net.SaveValues()["x"] = 1.0;
    net.Results()["Prod"] = "x";
    net.SetNumRuns(3);
    net.InitStatements().push_back(std::make_unique<cStatement>("SIMULATE"));
    net.EndCondition().SetText("SimTime", true);
    net.SetRunning(1);
    net.ResetModel();
    EXPECT_EQ(net.GetContext().GetKind("x"), 0);
    EXPECT_TRUE(net.SaveValues().empty());
    EXPECT_TRUE(net.Results().empty());
    EXPECT_EQ(net.GetNumRuns(), 1);
    EXPECT_TRUE(net.InitStatements().empty());
    // The text goes back to "0", which stands for no end condition, and not to an empty text.
    EXPECT_EQ(net.EndCondition().GetText(), "0");
    EXPECT_EQ(net.GetRunning(), 0);
    // One line is left, the one that stands in the trace before the first event.
    EXPECT_EQ(net.GetTrace().size(), 1u);
}

TEST_F(Run, StopRequestEndsTheRun)
{
    cNodeQueue &q = Queue("Q", soil);
    cNodeActCombi &a = Combi("A", "0", "1");
    Connect(q, a, "L1");
    Connect(a, q, "L2"); // a cycle that never ends by itself
    StartRun();
    Fill(q, 1.0);
    // The request is made before the run and must survive its start. It takes effect only after
    // the first attempts, so A starts once and the clock stays at 0.
    net.RequestStop();
    net.Simulate();
    EXPECT_EQ(net.GetSimTime(), 0.0);
    EXPECT_EQ(a.TotInst, 1);
}

// Earthmoving: one loader, three trucks, six units of soil. Load 2, Haul 5, Dump 1,
// Return 4, all fixed. Worked by hand: loads start at 0, 2, 4, 12, 14, 16; the last truck
// is back at 28.
TEST_F(Run, EarthmovingToTheEnd)
{
    cResType *loaderType = Generic("Loader");
    cResType *truckType = Generic("Truck");
    cNodeQueue &ldrIdle = Queue("LdrIdle", loaderType);
    cNodeQueue &trkWait = Queue("TrkWait", truckType);
    cNodeQueue &pile = Queue("SoilPile", soil);
    cNodeActCombi &load = Combi("Load", "0", "2");
    cNodeActNormal &haul = Make<cNodeActNormal>("Haul");
    cNodeActNormal &dump = Make<cNodeActNormal>("Dump");
    cNodeActNormal &back = Make<cNodeActNormal>("Return");
    haul.SetDurationText("5");
    dump.SetDurationText("1");
    back.SetDurationText("4");
    Connect(ldrIdle, load, "D1");
    Connect(pile, load, "D2");
    Connect(trkWait, load, "D3");
    Connect(load, ldrIdle, "R1");
    // A link between two activities has no queue to take a type from, so the type is given.
    Connect(load, haul, "R2", truckType);
    Connect(haul, dump, "R3", truckType);
    Connect(dump, back, "R4", truckType);
    // R5 leads into a queue and takes the truck type from it without being told.
    EXPECT_EQ(Connect(back, trkWait, "R5").GetResType(), truckType);
    StartRun();
    // Recording has to be on before the run begins for the series to cover all of it.
    net.GetRunRecord().SetEnabled(true);
    Fill(ldrIdle, 1.0);
    Fill(trkWait, 3.0);
    Fill(pile, 6.0);
    net.Simulate();

    EXPECT_EQ(net.GetSimTime(), 28.0);
    EXPECT_EQ(load.TotInst, 6);
    EXPECT_EQ(load.CurInst, 0);
    EXPECT_EQ(load.FirstStart, 0.0);
    EXPECT_EQ(load.LastStart, 16.0);
    // Six starts make five intervals that add up to 16, so the average is 16 / 5. The longest is
    // the wait from 4 to 12 for the first truck.
    EXPECT_DOUBLE_EQ(load.AveInter, 3.2);
    EXPECT_EQ(load.MinInter, 2.0);
    EXPECT_EQ(load.MaxInter, 8.0);
    EXPECT_EQ(load.AveDur, 2.0);
    EXPECT_EQ(load.SDDur(), 0.0);
    EXPECT_EQ(haul.TotInst, 6);
    EXPECT_EQ(back.TotInst, 6);
    // The last load starts at 16, and 2 + 5 + 1 later its truck sets out on the way back.
    EXPECT_EQ(back.LastStart, 24.0);
    EXPECT_EQ(trkWait.CurCount, 3.0);
    // The three trucks filled in and six returns.
    EXPECT_EQ(trkWait.TotCount, 9.0);
    // Two trucks wait from 0 to 2, one from 2 to 4, one from 24 to 26 and two from 26 to 28: 4 + 2
    // + 2 + 4.
    EXPECT_DOUBLE_EQ(trkWait.GetArea(), 12.0);
    EXPECT_DOUBLE_EQ(trkWait.GetProperty("AveWait"), 12.0 / 9.0);
    EXPECT_DOUBLE_EQ(trkWait.GetProperty("AveCont"), 12.0 / 28.0);
    EXPECT_EQ(trkWait.MaxCont, 3.0);
    // No link carries the soil on, so the six units are used up by the six loads.
    EXPECT_EQ(pile.CurCount, 0.0);
    EXPECT_EQ(ldrIdle.CurCount, 1.0);
    // Idle from 6 to 12 and from 18 to the end: the average runs to the end of the run.
    EXPECT_DOUBLE_EQ(ldrIdle.GetProperty("AveCont"), 16.0 / 28.0);
    EXPECT_TRUE(net.GetCalendar().IsEmpty());

    // The record: what holds from each time on, as change points (a release and a draw at the
    // same time leave no trace), each series closed at the end time.
    using tPoints = std::vector<std::pair<double, double>>;
    auto points = [](const cSeries &series) {
        tPoints out;
        for (const tSeriesPoint &p : series.Points())
            out.emplace_back(p.time, p.value);
        return out;
    };
    const cRunRecord &record = net.GetRunRecord();
    EXPECT_EQ(record.EndTime(), 28.0);
    // The loader is filled in and drawn at 0, so the series begins at 0 and not at 1. The last
    // point repeats the value at the end time to close the series.
    EXPECT_EQ(points(record.Queues().at("LdrIdle")),
              (tPoints{{0, 0}, {6, 1}, {12, 0}, {18, 1}, {28, 1}}));
    EXPECT_EQ(points(record.Activities().at("Load").ends),
              (tPoints{{0, 0}, {2, 1}, {4, 2}, {6, 3}, {14, 4}, {16, 5}, {18, 6}, {28, 6}}));
    // The hauls start at 2, 4 and 6 and last 5, so all three trucks are under way from 6 to 7; the
    // second round repeats this 12 later.
    EXPECT_EQ(points(record.Activities().at("Haul").inProgress), (tPoints{{0, 0},
                                                                          {2, 1},
                                                                          {4, 2},
                                                                          {6, 3},
                                                                          {7, 2},
                                                                          {9, 1},
                                                                          {11, 0},
                                                                          {14, 1},
                                                                          {16, 2},
                                                                          {18, 3},
                                                                          {19, 2},
                                                                          {21, 1},
                                                                          {23, 0},
                                                                          {28, 0}}));

    const std::vector<std::string> &trace = net.GetTrace();
    ASSERT_GE(trace.size(), 6u);
    // Entry 0 is the line that was there before the run, so the events start at 1.
    EXPECT_EQ(trace[1], "0.00,ATTEMPT,Load,Success,,,,\n");
    // The three draws follow the links D1, D2 and D3.
    EXPECT_EQ(trace[2], "0.00,ONDRAWFROM,LdrIdle,,,,0.00,1.00,\n");
    EXPECT_EQ(trace[3], "0.00,ONDRAWFROM,SoilPile,,,,5.00,6.00,\n");
    EXPECT_EQ(trace[4], "0.00,ONDRAWFROM,TrkWait,,,,2.00,3.00,\n");
    // Two trucks and five units of soil are left, but the loader is busy, so the second attempt
    // fails for want of support from a queue.
    EXPECT_EQ(trace[5], "0.00,ATTEMPT,Load,Fail-QueueSupport,,,,\n");
    EXPECT_EQ(trace[6], "2.00,BEFOREEND,Load(0),,,,\n");
    // Return(0) was scheduled at 8 and Dump(2) at 11, and both end at 12, so they end in the order
    // of scheduling.
    EXPECT_EQ(TraceWith("12.00,ONEND"), (std::vector<std::string>{"12.00,ONEND,Return(0),,,,\n",
                                                                  "12.00,ONEND,Dump(2),,,,\n"}));
    EXPECT_EQ(TraceWith("ATTEMPT,Load,Success").size(), 6u);
}

TEST_F(Run, EndConditionOnTheClock)
{
    cNodeQueue &q = Queue("Q", soil);
    cNodeActCombi &a = Combi("A", "0", "30");
    Connect(q, a, "L1");
    Connect(a, q, "L2");
    StartRun();
    // The condition is tested when the clock stands at an event and not in between. The ends fall
    // at 30, 60, 90 and 120, so the run passes 100 and stops at 120.
    net.EndCondition().SetText("SimTime>=100");
    Fill(q, 1.0);
    net.Simulate();
    EXPECT_EQ(net.GetSimTime(), 120.0);
    EXPECT_EQ(a.TotInst, 4);    // started at 0, 30, 60 and 90
    EXPECT_EQ(q.CurCount, 1.0); // the end at 120 was processed
    EXPECT_EQ(a.CurInst, 0);
}

// An end at an infinite clock followed by a start with the opposite infinite duration.
TEST_F(Run, EndTimeThatIsNotANumberStopsTheRunInsteadOfHanging)
{
    cNodeQueue &q = Queue("Q", soil);
    // The power overflows a double and gives infinity, so Load ends at an infinite time.
    cNodeActCombi &load = Combi("Load", "0", "10^400");
    cNodeActNormal &haul = Make<cNodeActNormal>("Haul");
    // Zero minus infinity gives a duration of minus infinity. Added to the infinite clock it would
    // make an end time that is not a number.
    haul.SetDurationText("0-10^400");
    Connect(q, load, "L1");
    Connect(load, haul, "L2", soil);
    Connect(haul, q, "L3");
    StartRun();
    Fill(q, 1);
    // The infinite clock would meet the opposite infinite duration; a negative duration is
    // refused before.
    ExpectRunFailure("The duration of activity Haul is negative: -inf.");
    // The clock had already moved to Load's end when Haul was refused.
    EXPECT_EQ(net.GetSimTime(), HUGE_VAL);
    // A refused start must not be left counted as in progress.
    EXPECT_EQ(haul.CurInst, 0);
}

TEST_F(Run, DurationThatIsNotANumberStopsTheRunInsteadOfHanging)
{
    cNodeQueue &q = Queue("Q", soil);
    // This is the square root of -1, which is not a number. Such a value compares false with every
    // time, so it has no place in an order of end times.
    cNodeActCombi &load = Combi("Load", "0", "(0-1)^0.5");
    Connect(q, load, "L1");
    StartRun();
    Fill(q, 1);
    ExpectRunFailure("The duration of activity Load is not a number.");
    EXPECT_EQ(load.CurInst, 0);
}

// The end of every run is recorded with its reason, its clock and the end condition's text.
TEST_F(Run, TheRunEndSaysWhyItEnded)
{
    cNodeQueue &q = Queue("Q", soil);
    // One model serves all the cases. With one unit in Q the cycle goes on until something stops
    // it; with none, A can never start.
    Cycle(q, "30");
    const struct
    {
        const char *condition;
        double fill;
        bool stop;
        tRunEnd::Kind kind;
        double time;
        const char *text;
    } cases[] = {
        {"SimTime>=100", 1.0, false, tRunEnd::Kind::EndCondition, 120.0,
         "The run ended at time 120: its end condition SimTime>=100 held."},
        {"Q.CurCount>5", 0.0, false, tRunEnd::Kind::NothingToStart, 0.0,
         "The run ended at time 0: nothing was left to start and nothing was in progress, "
         "while its end condition Q.CurCount>5 did not hold."},
        {"0", 0.0, false, tRunEnd::Kind::NothingToStart, 0.0,
         "The run ended at time 0: nothing was left to start and nothing was in progress, and "
         "it has no end condition."},
        {"0", 1.0, true, tRunEnd::Kind::Stopped, 0.0, "The run was stopped by the user at time 0."},
    };
    // Each pass starts the run anew and clears the recorded reason at its end, so no case sees the
    // reason of the one before.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        StartRun();
        net.EndCondition().SetText(c.condition);
        Fill(q, c.fill);
        if (c.stop)
            net.RequestStop();
        net.Simulate();
        EXPECT_EQ(net.GetRunEnd().kind, c.kind);
        EXPECT_EQ(net.GetRunEnd().time, c.time);
        EXPECT_EQ(net.RunEndText(), c.text);
        net.ResetRun(); // the reason outlives the reset, for the results
        // With the argument true the sentence speaks of the last run instead of the present one.
        EXPECT_EQ(net.RunEndText(true).substr(0, 12), "The last run");
        net.ClearRunEnd();
        EXPECT_EQ(net.RunEndText(), "");
    }
}

TEST_F(Run, ASimulatedTimeLimitStopsTheClockBeforeIt)
{
    cNodeQueue &q = Queue("Q", soil);
    cNodeActCombi &a = Cycle(q, "30");
    // The first limit is real time in seconds and the second simulated time; 0 means no limit.
    net.SetRunLimits({0.0, 100.0});
    net.StartLimits();
    StartRun();
    Fill(q, 1.0);
    ExpectFailure([this] { net.Simulate(); }, 6,
                  "The run was stopped: the next event at time 120 lies beyond its "
                  "simulated-time limit of 100.");
    // The next event is compared with the limit before the clock moves. The ends at 30, 60 and 90
    // pass, 120 does not, so the clock stays at 90 after the starts at 0, 30, 60 and 90.
    EXPECT_EQ(net.GetSimTime(), 90.0);
    EXPECT_EQ(a.TotInst, 4);
}

TEST_F(Run, ARealTimeLimitStopsAnEndlessRun)
{
    cNodeQueue &q = Queue("Q", soil);
    cNodeActCombi &a = Cycle(q, "1");
    // The simulated time has no limit here, so only the real clock can end the cycle.
    net.SetRunLimits({0.05, 0.0});
    net.StartLimits();
    StartRun();
    Fill(q, 1.0);
    ExpectFailure([this] { net.Simulate(); }, 6,
                  "The run was stopped: it reached its time limit of 0.05 s.");
    // How many starts fit into the time depends on the machine, so the test asks just for more
    // than one.
    EXPECT_GT(a.TotInst, 1);
}

TEST_F(Run, RecordSwitchedOffRecordsNothingAndARunDetachesOnFailure)
{
    cNodeQueue &q = Queue("Q", soil);
    cNodeActCombi &c = Combi("C", "0", "1");
    Connect(q, c, "D1");
    Connect(c, q, "R1");
    StartRun();
    Fill(q, 1.0);
    net.GetRunRecord().SetEnabled(false);
    // The cycle would not end by itself, so a condition on the clock ends it.
    net.EndCondition().SetText("SimTime>=5", true, "");
    net.Simulate();
    EXPECT_TRUE(net.GetRunRecord().Queues().empty());
    EXPECT_TRUE(net.GetRunRecord().Activities().empty());

    // A run that fails still gives its series back, closed where it stopped.
    net.GetRunRecord().SetEnabled(true);
    net.ResetRun();
    Fill(q, 1.0);
    // The duration is now not a number, so the second run fails at its first start.
    c.SetDurationText("(0-1)^0.5");
    EXPECT_THROW(net.Simulate(), cException);
    ASSERT_EQ(net.GetRunRecord().Queues().count("Q"), 1u);
    // The failure leaves by an exception, and the record must have stopped sampling all the same.
    EXPECT_FALSE(net.GetRunRecord().IsSampling());
    // C had already drawn the one unit when its duration was refused, so the series closes at 0.
    EXPECT_EQ(net.GetRunRecord().Queues().at("Q").Points().back().value, 0.0);
}

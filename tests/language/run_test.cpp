#include "network_fixture.h"

#include <gtest/gtest.h>

#include "engine/cFastPaths.h"
#include "language/cNumberText.h"
#include "language/cRandomStreams.h"
#include "language/cWorkerPool.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

namespace {

class RunCommand : public LanguageTest
{
protected:
    // The number of lines in each print buffer of the last run command.
    std::map<std::string, std::size_t> LinesPerBuffer()
    {
        std::map<std::string, std::size_t> lines;
        for (const auto &[name, text] : net.GetRunOutput().GetTexts())
            lines[name] = std::size_t(std::count(text.begin(), text.end(), '\n'));
        return lines;
    }

    void ExpectBackToEditing()
    {
        EXPECT_EQ(net.GetRunning(), 0);
        EXPECT_TRUE(net.InitStatements().empty());
        EXPECT_TRUE(net.IfHooks().empty());
        EXPECT_TRUE(net.AfterTimeAdvanceStatements().empty());
        EXPECT_TRUE(net.SaveValues().empty());
        EXPECT_TRUE(net.GetCalendar().IsEmpty());
        EXPECT_EQ(net.GetNumRuns(), 1);
    }
};

// Worked by hand: loads start at 0, 2, 4, 12, 14, 16 (the trucks are back at 12, 14, 16),
// hauls at 2, 4, 6, 14, 16, 18, dumps at 7, 9, 11, 19, 21, 23, returns at 8, 10, 12, 20, 22,
// 24; the last truck is back at 28.
TEST_F(RunCommand, EarthmovingRunsToTheEndWithHandComputedStatistics)
{
    Earthmoving();
    Run("ADDTORESULTS Loads Load.TotInst;\n"
        "SAVEVALUE dumps 0; ADDTORESULTS Dumps dumps;\n"
        "ONEND Dump SAVEVALUE dumps dumps+1\n");

    const double sdInter = std::sqrt(7.2); // intervals 2, 2, 8, 2, 2
    const std::map<std::string, double> expected{
        {"SimTime", 28.0},
        {"Loads", 6.0},
        {"Dumps", 6.0},
        {"Load.TotInst", 6},
        {"Load.AveDur", 2},
        {"Load.SDDur", 0},
        {"Load.MinDur", 2},
        {"Load.MaxDur", 2},
        {"Load.AveInt", 3.2},
        {"Load.SDInt", sdInter},
        {"Load.MinInt", 2},
        {"Load.MaxInt", 8},
        {"Haul.TotInst", 6},
        {"Haul.AveDur", 5},
        {"Haul.AveInt", 3.2},
        {"Haul.MinInt", 2},
        {"Haul.MaxInt", 8},
        {"Dump.TotInst", 6},
        {"Dump.AveInt", 3.2},
        {"Return.TotInst", 6},
        {"Return.MaxDur", 4},
        // The loader is idle from 6 to 12 and from its last release at 18 to the end at 28
        // (the wait counts only what a change of content closed); received: the initial one
        // and six releases.
        {"LdrIdle.CurCount", 1},
        {"LdrIdle.TotCount", 7},
        {"LdrIdle.AveWait", 6.0 / 7},
        {"LdrIdle.AveCont", 16.0 / 28},
        {"LdrIdle.MinCont", 0},
        {"LdrIdle.MaxCont", 1},
        // Soil: 5, 4, 3, 2, 1 loads left over 2, 2, 8, 2, 2 time units.
        {"SoilPile.CurCount", 0},
        {"SoilPile.TotCount", 6},
        {"SoilPile.AveWait", 8},
        {"SoilPile.AveCont", 48.0 / 28},
        {"SoilPile.MaxCont", 6},
        // Trucks wait 2 and 1 while the first three loads start, then from 24 and 26 on.
        {"TrkWait.CurCount", 3},
        {"TrkWait.TotCount", 9},
        {"TrkWait.AveWait", 12.0 / 9},
        {"TrkWait.AveCont", 12.0 / 28},
        {"TrkWait.MaxCont", 3},
    };
    const std::map<std::string, double> means = MeansByName();
    EXPECT_EQ(means.size(), 1u + 2u + 4 * 9 + 3 * 6);
    for (const auto &[column, value] : expected) {
        SCOPED_TRACE(column);
        ASSERT_EQ(means.count(column), 1u);
        EXPECT_DOUBLE_EQ(means.at(column), value);
    }
    EXPECT_EQ(GetReplicationCount(net), 1);
    ExpectBackToEditing();
    EXPECT_TRUE(net.Results().empty());
}

TEST_F(RunCommand, RandomDurationsRepeatForTheSameSeed)
{
    Earthmoving("Uniform(3,5)", "Triangular(10,12,15)", "Uniform(1,2)", "Triangular(8,10,12)");
    Run("SEED 7;");
    const std::vector<double> first = GetResultMeans(net);
    ASSERT_FALSE(first.empty());
    EXPECT_GT(first[0], 28.0);
    Run("SEED 7;");
    EXPECT_EQ(GetResultMeans(net), first);
    Run("SEED 8;");
    EXPECT_NE(GetResultMeans(net)[0], first[0]);
}

// Element and network hooks alike run in every replication, and go when the model returns to
// editing.
TEST_F(RunCommand, HooksRunInEveryReplication)
{
    Earthmoving();
    const std::string hooks = "ONSTART Load PRINT onstart \"s\";\n"
                              "BEFOREEND Load PRINT beforeend \"b\";\n"
                              "ONEND Dump PRINT onend \"e\";\n"
                              "BEFOREDRAWS Load PRINT beforedraws \"d\";\n"
                              "ONENTRY TrkWait PRINT onentry \"q\";\n"
                              "ONFLOW R5 PRINT onflow \"f\";\n"
                              "BEFORETIMEADVANCE PRINT before \"%f\" SimTime;\n"
                              "AFTERTIMEADVANCE PRINT after \"%f\" SimTime;\n"
                              "IF SimTime>=24 PRINT late \"%f\" SimTime;\n";
    Run(hooks);
    const std::map<std::string, std::size_t> single = LinesPerBuffer();
    // Twenty time advances after the one at the start; three of them at 24 or later.
    EXPECT_EQ(single, (std::map<std::string, std::size_t>{{"after", 21},
                                                          {"before", 21},
                                                          {"beforedraws", 6},
                                                          {"beforeend", 6},
                                                          {"late", 3},
                                                          {"onend", 6},
                                                          {"onentry", 9},
                                                          {"onflow", 6},
                                                          {"onstart", 6}}));
    EXPECT_EQ(net.GetRunOutput().GetTexts().at("late"), "24.000000\n26.000000\n28.000000\n");

    Run("MULTISIM 2;\n" + hooks);
    std::map<std::string, std::size_t> expected = single;
    for (auto &[buffer, lines] : expected)
        lines *= 2;
    EXPECT_EQ(LinesPerBuffer(), expected);
    EXPECT_EQ(GetReplicationCount(net), 2);
}

TEST_F(RunCommand, AnErrorEndsTheRunCommandAndReturnsToEditing)
{
    const tEarthmoving m = Earthmoving();
    const struct
    {
        const char *code;
        int errorCode;
        const char *message;
    } cases[] = {
        {"SEED 1 2;", 1, "Syntax error in statement:\nSEED 1 2"},
        {"SAVEVALUE x\n5;", 1, "Syntax error in statement:\nSAVEVALUE x5"},
        {"ONSTART Load SAVEVALUE x 1/0;", 2, "Division by 0."},
        {"AFTERTIMEADVANCE MULTISIM 0;", 1,
         "Expression does not evaluate to positive integer in:\nMULTISIM 0 "},
        // The condition is checked when the code is parsed.
        {"IF 1+ PRINT x \"never\";", 2,
         "Incorrect number of arguments for operator or function in:1+"},
        {"MULTISIM 3; ADDTORESULTS bad 1/0;", 2, "Division by 0."},
        {"SAVEVALUE a 1;\nINIT Nowhere 1", 1, "Incorrect queue name in statement:\nINIT Nowhere 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        const cException e = RunError(c.code);
        EXPECT_EQ(e.GetCode(), c.errorCode);
        EXPECT_EQ(e.GetMessage(), c.message);
        ExpectBackToEditing();
        EXPECT_TRUE(m.load.GetOnStart().empty());
    }
    // A failed start validation ends it the same way; then the model runs again as before.
    cNodeActCombi &lonely = Make<cNodeActCombi>("Lonely");
    EXPECT_EQ(RunError("").GetCode(), 4);
    ExpectBackToEditing();
    net.RemoveElement(lonely.GetName());
    Run("");
    EXPECT_EQ(GetResultMeans(net).at(0), 28.0);
}

// A negative initial content also becomes an INIT statement, whose amount text starts with a
// minus sign: a generic queue cannot evaluate it, a compound one makes no resource of it.
TEST_F(RunCommand, NegativeInitialContents)
{
    const tEarthmoving m = Earthmoving();
    m.trkWait.SetInitialContentText("0-2");
    Run("ADDTORESULTS Loads Load.TotInst");
    EXPECT_EQ(MeansByName().at("Loads"), 0.0);
    m.soilPile.SetInitialContentText("0-2");
    const cException e = RunError("");
    EXPECT_EQ(e.GetCode(), 2);
    EXPECT_EQ(e.GetMessage(),
              "Incorrect number of arguments for operator or function in:-2.000000");
}

TEST_F(RunCommand, WithoutReturningToEditingTheLanguageTablesStay)
{
    Earthmoving();
    tRunOptions options;
    options.returnToEditing = false;
    Run("SAVEVALUE a 5; AFTERTIMEADVANCE SAVEVALUE b SimTime;", options);
    EXPECT_EQ(net.GetRunning(), 1);
    EXPECT_EQ(net.SaveValues().at("a"), 5.0);
    EXPECT_EQ(net.SaveValues().at("b"), 28.0);
    EXPECT_EQ(net.AfterTimeAdvanceStatements().size(), 1u);
    EXPECT_TRUE(net.InitStatements().empty());
    // After an error the engine is reset for the next run command, the tables stay.
    EXPECT_EQ(RunError("ONSTART Load SAVEVALUE c 1/0;", options).GetCode(), 2);
    EXPECT_TRUE(net.GetCalendar().IsEmpty());
    EXPECT_TRUE(net.InitStatements().empty());
    EXPECT_EQ(net.FindQueue("TrkWait")->CurCount, 0.0);
    EXPECT_EQ(net.SaveValues().at("a"), 5.0);
}

TEST_F(RunCommand, RemoteLinesRunBeforeTheCodeAndAreUsedOnce)
{
    Earthmoving();
    remoteLines = {"SAVEVALUE a 1;", "ADDTORESULTS A a"};
    Run("SAVEVALUE a a+1;");
    EXPECT_TRUE(remoteLines.empty());
    EXPECT_EQ(MeansByName().at("A"), 2.0);

    remoteLines = {"SEED 1 2;"};
    EXPECT_EQ(RunError("").GetCode(), 1);
    EXPECT_TRUE(remoteLines.empty());
}

// The replications of one run command start stream 0 from the clock plus their index; the
// other streams go on from where the previous replication left them.
TEST_F(RunCommand, ReplicationsReseedStreamZeroFromTheClock)
{
    std::vector<std::pair<int, int>> started;
    tRunOptions options;
    options.clockSeconds = [] { return 1000; };
    options.replicationStarting = [&](int i, int n) { started.emplace_back(i, n); };
    Run("MULTISIM 3; SEED 7; STREAMS 1; ADDTORESULTS r Rnd(); ADDTORESULTS s sRnd(1);", options);
    EXPECT_EQ(started, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}}));

    // Each ADDTORESULTS value is the second draw: the first goes to the check.
    cRandomStreams reference;
    reference.SetSeed(7);
    reference.SetStreams(1);
    double r = 0, s = 0;
    for (int k = 0; k < 3; ++k) {
        cRandomStreams zero;
        zero.SetSeed(1000 + k);
        zero.NextUniform(0);
        r += (cNumberText::Round6(zero.NextUniform(0)) - r) / (k + 1);
        reference.NextUniform(1);
        s += (cNumberText::Round6(reference.NextUniform(1)) - s) / (k + 1);
    }
    EXPECT_EQ(MeansByName().at("r"), r);
    EXPECT_EQ(MeansByName().at("s"), s);

    started.clear();
    Run("", options);
    EXPECT_EQ(started, (std::vector<std::pair<int, int>>{{0, 1}}));
}

// What a run command leaves to compare: the print buffers, the means, the GET requests in
// order and the error.
struct tRunRecord
{
    std::map<std::string, std::string, std::less<>> texts;
    std::vector<double> means;
    std::vector<std::string> asked;
    int errorCode = 0;
    std::string errorMessage;

    bool operator==(const tRunRecord &) const = default;
};

class ParallelConditions : public RunCommand
{
protected:
    ~ParallelConditions() override { cFastPaths::Set(true); }

    tRunRecord RunWith(bool parallel, const std::string &code)
    {
        cFastPaths::Set(parallel);
        tRunRecord record;
        tRunOptions options;
        options.clockSeconds = [] { return 4242; }; // the same replication seeds every time
        net.gets.clear();
        // Answers that depend on how many were asked before, so an order change shows.
        net.getAnswer = [count = 0](const std::string &name) mutable {
            ++count;
            return double(count % (name == "flag" ? 3 : 4) == 0);
        };
        try {
            RunModel(net, remoteLines, code, options);
        } catch (const cException &e) {
            record.errorCode = e.GetCode();
            record.errorMessage = e.GetMessage();
        }
        record.texts = net.GetRunOutput().GetTexts();
        record.means = GetResultMeans(net);
        for (const auto &[name, thread] : net.gets) {
            record.asked.push_back(name);
            EXPECT_EQ(thread, std::this_thread::get_id())
                << "GET " << name << " off the run's thread";
        }
        return record;
    }
};

// Conditions on queues, activities, the clock and named values, evaluated side by side, fire
// the same statements in the same order as when evaluated one after another; conditions that
// ask the remote controller ask from the run's thread, in the same order.
TEST_F(ParallelConditions, GiveTheSameRunAsSerialEvaluation)
{
    if (cWorkerPool::Shared().GetWorkerCount() == 0)
        GTEST_SKIP() << "one hardware thread: conditions are always evaluated serially";
    Earthmoving("Uniform(3,5)", "Triangular(10,12,15)", "Uniform(1,2)", "Triangular(8,10,12)");
    const std::string code = "SEED 3; MULTISIM 3; SAVEVALUE low 0; VARIABLE busy Load.CurInst;\n"
                             "ADDTORESULTS Low low;\n"
                             "IF TrkWait.CurCount>=2 PRINT crowd \"%f\" SimTime;\n"
                             "IF SoilPile.CurCount<3 SAVEVALUE low low+1;\n"
                             "IF busy==1 PRINT busy \"%f %d\" SimTime Haul.TotInst;\n"
                             "IF SimTime>40 PRINT late \"%f\" SimTime;\n"
                             "IF low>5 PRINT low \"%d\" low;\n"
                             "IF Dump.TotInst%2==1 PRINT odd \"%d\" Dump.TotInst;\n"
                             "IF GET(\"flag\") PRINT flag \"%f\" SimTime;\n"
                             "IF 1 PRINT all \"%f\" SimTime;\n"
                             "IF GET(\"other\") PRINT other \"%f\" SimTime;\n"
                             "IF 0 PRINT none \"x\";\n";
    const tRunRecord serial = RunWith(false, code);
    ASSERT_EQ(serial.errorCode, 0) << serial.errorMessage;
    EXPECT_EQ(serial.texts.size(), 8u);
    ASSERT_FALSE(serial.asked.empty());
    EXPECT_EQ(serial.asked[0], "flag");
    EXPECT_EQ(serial.asked[1], "other");
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(RunWith(true, code), serial) << "parallel run " << i;
}

// Two conditions fail at the same advance: the first hook's error wins either way, and only
// the remote conditions before it ask the controller.
TEST_F(ParallelConditions, FailTheSameWayAsSerialEvaluation)
{
    Earthmoving();
    const std::string code = "IF SimTime>=0 PRINT seen \"%f\" SimTime;\n"
                             "IF GET(\"before\") PRINT before \"x\";\n"
                             "IF 1/(SimTime-12)>5 PRINT never \"x\";\n"
                             "IF GET(\"after\") PRINT after \"x\";\n"
                             "IF Load.TotInst>2 PRINT loads \"%d\" Load.TotInst;\n"
                             "IF Uniform(1,(SimTime!=12))>0 PRINT drawn \"x\";\n";
    const tRunRecord serial = RunWith(false, code);
    EXPECT_EQ(serial.errorCode, 2);
    EXPECT_EQ(serial.errorMessage, "Division by 0.");
    EXPECT_EQ(serial.texts.at("seen").substr(serial.texts.at("seen").size() - 10), "11.000000\n");
    ASSERT_GE(serial.asked.size(), 3u);
    EXPECT_EQ(serial.asked.back(), "before"); // the failing advance asks no further
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(RunWith(true, code), serial) << "parallel run " << i;
}

} // namespace

// Every replication of a run command is a replication of the same model: hooks, named values,
// drawn initial contents and changed expressions do not leak from one into the next, nor from
// one run command into the next; and figures without a sample have no value.
#include "golden_model.h"

#include "engine/cNodeAct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace {

// Each case runs with the fast paths and again with the plain paths alone.
class Replications : public GoldenRunOnBothPaths
{
protected:
    // Three parts wait for one crew; each cycle lasts 2 and puts a part into Done.
    cNodeActCombi &Cycle()
    {
        cResType *part = Generic("Part");
        cNodeQueue &parts = Queue("Parts", part);
        cNodeQueue &crew = Queue("Crew", Generic("Crew"));
        cNodeQueue &done = Queue("Done", part);
        auto &cycle = Make<cNodeActCombi>("Cycle");
        cycle.SetDurationText("2");
        parts.SetInitialContentText("3");
        crew.SetInitialContentText("1");
        Connect(parts, cycle, "LP");
        Connect(crew, cycle, "LC");
        Connect(cycle, crew, "LBack");
        Connect(cycle, done, "LDone");
        return cycle;
    }
};

INSTANTIATE_TEST_SUITE_P(Paths, Replications, ::testing::Values(true, false),
                         GoldenRunOnBothPaths::PathName);

// The same deterministic model gives the same means over three replications as in one run:
// element hooks run in every replication, and named values start each one as the plain
// statements left them.
TEST_P(Replications, EveryReplicationRepeatsTheModel)
{
    Cycle();
    const std::string code = "SAVEVALUE ends 0; SAVEVALUE advances 0;\n"
                             "ONEND Cycle ASSIGN ends ends+1;\n"
                             "ONENTRY Done ASSIGN ends ends+0;\n"
                             "AFTERTIMEADVANCE ASSIGN advances advances+1;\n"
                             "ADDTORESULTS Ends ends; ADDTORESULTS Advances advances;\n";
    Run(code);
    const auto single = MeansByName();
    EXPECT_EQ(single.at("Ends"), 3);
    EXPECT_EQ(single.at("Advances"), 4);
    Run(code + "MULTISIM 3;\n");
    const auto multiple = MeansByName();
    EXPECT_EQ(GetReplicationCount(net), 3);
    for (const char *column : {"Ends", "Advances", "Done.TotCount", "Cycle.TotInst"})
        EXPECT_EQ(multiple.at(column), single.at(column)) << column;
}

// A random initial content is drawn for each replication, after its seed.
TEST_P(Replications, InitialContentIsDrawnPerReplication)
{
    Cycle();
    net.FindQueue("Parts")->SetInitialContentText("Uniform(1,9)");
    tRunOptions options;
    options.clockSeconds = [] { return 1000; };
    Run("MULTISIM 2; IF SimTime==0 PRINT parts \"%f\" Parts.TotCount;", options);
    const std::string lines = *net.GetRunOutput().FindText("parts");
    const std::size_t end = lines.find('\n');
    ASSERT_EQ(lines.size(), 2 * (end + 1)) << lines;
    EXPECT_NE(lines.substr(0, end), lines.substr(end + 1, end)) << lines;
}

// SETATTRIBUTE changes an expression for its run command only; the next one has the
// element's own again, as its panel shows and a save writes.
TEST_P(Replications, SetAttributeLastsOneRunCommand)
{
    cNodeActCombi &cycle = Cycle();
    net.FindQueue("Parts")->SetInitialContentText("3");
    Run("SETATTRIBUTE Cycle Duration 5; SETATTRIBUTE Parts InitialContent 2;");
    EXPECT_EQ(MeansByName().at("SimTime"), 10);
    EXPECT_EQ(cycle.GetDurationText(), "2");
    EXPECT_EQ(net.FindQueue("Parts")->GetInitialContentText(), "3");
    Run("");
    EXPECT_EQ(MeansByName().at("SimTime"), 6);
}

// A figure that has no sample is no value, not its start value; the means over replications
// take only the replications in which it has one, and say how many.
TEST_P(Replications, FiguresWithoutSamplesHaveNoValue)
{
    Cycle();
    cResType *empty = Generic("Nothing");
    cNodeQueue &none = Queue("None", empty);
    auto &never = Make<cNodeActCombi>("Never");
    never.SetDurationText("1");
    Connect(none, never, "LN");
    Run("MULTISIM 2;");
    const auto means = MeansByName();
    for (const char *column : {"Never.AveDur", "Never.SDDur", "Never.MinDur", "Never.MaxDur",
                               "Never.AveInt", "Never.SDInt", "Never.MinInt", "Never.MaxInt"})
        EXPECT_TRUE(std::isnan(means.at(column))) << column;
    EXPECT_EQ(means.at("Never.TotInst"), 0);
    EXPECT_EQ(means.at("Cycle.MinDur"), 2);
    EXPECT_EQ(means.at("Cycle.SDDur"), 0);
    EXPECT_EQ(means.at("Cycle.SDInt"), 0);
    const std::vector<std::string> columns = GetResultColumns(net);
    const std::vector<int> counts = GetResultDefinedCounts(net);
    ASSERT_EQ(columns.size(), counts.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const bool undefined = columns[i].starts_with("Never.") && columns[i] != "Never.TotInst";
        EXPECT_EQ(counts[i], undefined ? 0 : 2) << columns[i];
    }
    // The run log leaves such a cell empty.
    std::ifstream log(net.GetRunOutput().GetFilePath());
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\n2,"), std::string::npos) << text;
    EXPECT_NE(text.find(",0.000000,,,,,,,,,"), std::string::npos) << text;
}

// A mean over replications counts only those that had the figure: an activity that always
// lasts 3 averages 3, however many replications never started it.
TEST_P(Replications, MeansCountOnlyDefinedReplications)
{
    cNodeQueue &gate = Queue("GateQ", Generic("Gate"));
    cNodeQueue &mid = Queue("Mid", Generic("Part"));
    auto &open = Make<cNodeActCombi>("Open");
    auto &late = Make<cNodeActCombi>("Late");
    gate.SetInitialContentText("1");
    open.SetDurationText("1");
    late.SetDurationText("3");
    Connect(gate, open, "LG");
    Connect(open, mid, "LM").SetExpressionText("RELEASEAMT", "Rnd()<0.5");
    Connect(mid, late, "LL");
    Run("MULTISIM 40;");
    const auto means = MeansByName();
    EXPECT_EQ(means.at("Late.AveDur"), 3);
    EXPECT_EQ(means.at("Late.MinDur"), 3);
    EXPECT_EQ(means.at("Late.MaxDur"), 3);
}

// The minimum content is the smallest content held, not the start value 0; a queue that waited
// empty before its first receipt did hold 0.
TEST_P(Replications, MinimumContentIsTheSmallestHeld)
{
    Cycle();
    net.FindQueue("Crew")->SetInitialContentText("7");
    Run("");
    const auto means = MeansByName();
    EXPECT_EQ(means.at("Crew.MinCont"), 4);
    EXPECT_EQ(means.at("Parts.MinCont"), 0);
    EXPECT_EQ(means.at("Done.MinCont"), 0);
    EXPECT_EQ(means.at("Done.MaxCont"), 3);
}

// A duration beyond the start value of the minimum (a month in seconds) is still the minimum.
TEST_P(Replications, LongDurationsAreTheirOwnMinimum)
{
    Cycle().SetDurationText("2592000");
    Run("");
    EXPECT_EQ(MeansByName().at("Cycle.MinDur"), 2592000);
}

} // namespace

#include "network_fixture.h"

#include "language/cNumberText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using tTexts = std::vector<std::string>;

class Results : public LanguageTest
{
protected:
    // Q1 drawn from by C1, as small as a model with one queue and one activity gets.
    void QueueAndCombi()
    {
        cNodeQueue &q = Queue("Q1", Generic("Soil"));
        Connect(q, Make<cNodeActCombi>("C1"), "L1");
    }

    void CollectAt(double simTime)
    {
        net.SetTime(simTime);
        net.CollectReplication();
    }

    const tTexts &Rows() { return net.GetRunOutput().GetPendingRows(); }

    // The run log's lines; none when there is no file.
    tTexts LogLines()
    {
        std::ifstream in(net.GetRunOutput().GetFilePath());
        tTexts lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

TEST_F(Results, ColumnsFollowTheResultsListThenTheRegistry)
{
    QueueAndCombi();
    Exec("ADDTORESULTS Prod C1.TotInst");
    Exec("ADDTORESULTS Alpha 2");
    net.StartResults();
    CollectAt(0);
    EXPECT_EQ(
        GetResultColumns(net),
        (tTexts{"SimTime", "Alpha", "Prod", "C1.TotInst", "C1.AveDur", "C1.SDDur", "C1.MinDur",
                "C1.MaxDur", "C1.AveInt", "C1.SDInt", "C1.MinInt", "C1.MaxInt", "Q1.CurCount",
                "Q1.TotCount", "Q1.AveWait", "Q1.AveCont", "Q1.MinCont", "Q1.MaxCont"}));
    EXPECT_EQ(GetResultMeans(net).size(), 18u);
    EXPECT_EQ(net.GetRunOutput().ColumnCount(), 18);
    // An activity's statistics before any start have no value: empty cells, not start values.
    EXPECT_EQ(Rows(), (tTexts{"1,0.000000,2.000000,0.000000,0.000000,,,,,,,,,0.000000,0.000000,"
                              "0.000000,0.000000,0.000000,0.000000,"}));
}

TEST_F(Results, RowsHoldTheRunningMeans)
{
    net.StartResults();
    CollectAt(100);
    EXPECT_EQ(GetResultMeans(net), (std::vector<double>{100.0}));
    CollectAt(131);
    CollectAt(0.5);
    EXPECT_EQ(Rows(), (tTexts{"1,100.000000,", "2,115.500000,", "3,77.166667,"}));
    EXPECT_EQ(GetReplicationCount(net), 3);
    EXPECT_DOUBLE_EQ(GetResultMeans(net)[0], 231.5 / 3);
}

TEST_F(Results, StartResultsEmptiesWhatTheLastRunCommandLeft)
{
    Exec("PRINT log \"x\"");
    net.StartResults();
    CollectAt(5);
    net.StartResults();
    EXPECT_TRUE(GetResultMeans(net).empty());
    EXPECT_TRUE(GetResultColumns(net).empty());
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(net.GetRunOutput().GetTexts().empty());
    EXPECT_EQ(GetReplicationCount(net), 0);
    CollectAt(7);
    EXPECT_EQ(Rows(), (tTexts{"1,7.000000,"}));
}

TEST_F(Results, AFailingResultExpressionLeavesTheStatisticsAsTheyWere)
{
    net.StartResults();
    Exec("ADDTORESULTS Ratio 10/SimTime");
    CollectAt(4);
    try {
        CollectAt(0);
        FAIL() << "no exception";
    } catch (const cException &e) {
        EXPECT_EQ(e.GetCode(), 2);
        EXPECT_EQ(e.GetMessage(), "Division by 0.");
    }
    EXPECT_EQ(GetReplicationCount(net), 1);
    EXPECT_EQ(GetResultMeans(net), (std::vector<double>{4.0, 2.5}));
    EXPECT_EQ(Rows(), (tTexts{"1,4.000000,2.500000,"}));
}

// The first replication fixes the columns: an entry that a hook adds later gets none, and the
// columns after it do not move.
TEST_F(Results, EntriesAddedDuringTheRunKeepTheColumnsInPlace)
{
    Queue("Q1", Generic("Soil"));
    Exec("ADDTORESULTS B 2");
    net.StartResults();
    CollectAt(1);
    Exec("ADDTORESULTS A 100");
    Exec("ADDTORESULTS B 4");
    CollectAt(3);
    EXPECT_EQ(GetResultColumns(net).size(), 8u);
    const std::vector<double> means = GetResultMeans(net);
    ASSERT_EQ(means.size(), 8u);
    EXPECT_EQ(means[0], 2.0);
    EXPECT_EQ(means[1], 3.0);
    EXPECT_EQ(means[2], 0.0); // Q1.CurCount, not the new entry
}

TEST_F(Results, ARunWritesTheHeaderOfItsColumnsToTheRunLog)
{
    QueueAndCombi();
    Run("ADDTORESULTS Prod C1.TotInst");
    // One replication: its row stays pending, the log holds the header alone.
    EXPECT_EQ(LogLines(),
              (tTexts{"Num,SimTime,Prod,C1.TotInst,C1.AveDur,C1.SDDur,C1.MinDur,C1.MaxDur,"
                      "C1.AveInt,C1.SDInt,C1.MinInt,C1.MaxInt,Q1.CurCount,Q1.TotCount,"
                      "Q1.AveWait,Q1.AveCont,Q1.MinCont,Q1.MaxCont"}));
    EXPECT_EQ(Rows().size(), 1u);
    // The next run command starts a new log.
    Run("MULTISIM 2");
    EXPECT_EQ(LogLines().size(), 3u);
    EXPECT_EQ(LogLines()[0].substr(0, 24), "Num,SimTime,C1.TotInst,C");
}

// The rows reach the file in three appends: after the 1000th and 2000th replication, and the
// rest when the run command ends.
TEST_F(Results, ManyReplicationsWriteTheRunLogInBursts)
{
    Earthmoving();
    std::vector<int> appendedBefore; // replications after which the log had grown
    std::uintmax_t size = 0;
    tRunOptions options;
    options.replicationStarting = [&](int i, int) {
        std::error_code missing;
        const std::uintmax_t now =
            std::filesystem::file_size(net.GetRunOutput().GetFilePath(), missing);
        if (!missing && now != size)
            appendedBefore.push_back(i);
        size = missing ? 0 : now;
    };
    Run("MULTISIM 2500; ADDTORESULTS r Rnd();", options);
    // The header comes with the first replication; the last 500 rows wait for the end.
    EXPECT_EQ(appendedBefore, (std::vector<int>{1, 1000, 2000}));
    const tTexts log = LogLines();
    EXPECT_LT(size, std::filesystem::file_size(net.GetRunOutput().GetFilePath()));
    ASSERT_EQ(log.size(), 2501u);
    EXPECT_EQ(log[1].substr(0, 12), "1,28.000000,");
    EXPECT_TRUE(Rows().empty());
    std::string last = "2500,";
    for (double mean : GetResultMeans(net))
        last += cNumberText::FormatFixed6(mean) + ',';
    EXPECT_EQ(log.back(), last);
    const double r = GetResultMeans(net).at(1);
    EXPECT_GT(r, 0.45);
    EXPECT_LT(r, 0.55);
}

} // namespace

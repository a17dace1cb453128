// The replications of a multiple run that run in other processes: when the run command lets
// them go (one place decides), and how it collects what comes back. A farm here hands back the
// rows of an earlier run one after another, so the collection must give that run's log, means,
// rows, seeds and units exactly; a farm that fails leaves every replication to this process.
#include "network_fixture.h"

#include "engine/cNodeAuxFork.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// Stands in for the worker processes: Run records the plan it is given, then either fails with a
// reason or hands back the prepared outcomes. The empty texts of Refusal and TooQuick raise no
// objection.
class cStubFarm : public cReplicationFarm
{
public:
    std::string refusal;
    bool fails = false;
    std::vector<tFarmedReplication> outcomes;
    std::vector<tReplicationPlan> plans;

    std::string Refusal() const override { return refusal; }
    std::string TooQuick(double, int) const override { return {}; }
    int Processes(int count) const override { return std::min(count, 4); }
    bool Run(const tReplicationPlan &plan, std::vector<tFarmedReplication> &out,
             std::string &failure) override
    {
        plans.push_back(plan);
        if (fails) {
            failure = "no worker started";
            return false;
        }
        // outcomes is indexed by replication number from 0, so it must hold at least first +
        // seeds.size() entries. With first 1 and three seeds, entries 1 to 3 are copied.
        const auto from = outcomes.begin() + plan.first;
        out.assign(from, from + std::ptrdiff_t(plan.seeds.size()));
        return true;
    }
};

class ParallelReplications : public LanguageTest
{
protected:
    // A loader and three trucks with random durations, and a random soil pile.
    void Model()
    {
        Earthmoving("Uniform(3,5)", "Triangular(10,12,15)")
            .soilPile.SetInitialContentText("Uniform(4,9)");
    }

    struct tRecord
    {
        std::string log;
        std::vector<double> means;
        std::vector<std::vector<double>> rows;
        std::vector<std::int64_t> seeds;
        std::vector<cRunRecord::tUnits> units;
        std::string note;
    };

    // Copies what the last run command left, so it is called after each Run and before the next
    // one.
    tRecord Record()
    {
        cRunOutput &out = net.GetRunOutput();
        std::ifstream file(out.GetFilePath());
        return {std::string(std::istreambuf_iterator<char>(file), {}),
                out.Means(),
                out.Rows(),
                out.RowSeeds(),
                net.GetRunRecord().UnitsByReplication(),
                out.ReplicationsNote()};
    }

    // The fixed clock makes the seeds repeat from run to run, since kCode sets none: replication i
    // gets 500 + i. The farm stays owned by the test.
    tRunOptions Options(cStubFarm *farm)
    {
        tRunOptions options;
        options.clockSeconds = [] { return 500; };
        options.farm = farm;
        return options;
    }

    // trips is counted up while a replication runs; base is used by no other statement here, and
    // shows that saved values reach the plan.
    static constexpr const char *kCode = "MULTISIM 5; SAVEVALUE trips 0; SAVEVALUE base 7;\n"
                                         "ONEND Return ASSIGN trips trips+1;\n"
                                         "ADDTORESULTS Trips trips;\n";
};

TEST_F(ParallelReplications, CollectedRowsGiveTheSerialLoopsFigures)
{
    Model();
    Run(kCode, Options(nullptr));
    const tRecord serial = Record();
    ASSERT_EQ(serial.rows.size(), 5u);
    EXPECT_EQ(serial.note, "Replications ran one after another: this run has no worker processes.");

    cStubFarm farm;
    for (std::size_t i = 0; i < 5; ++i) // those of the first and the last are not taken
        farm.outcomes.push_back(
            {serial.rows[i], {}, {serial.units[i].begin(), serial.units[i].end()}});
    Run(kCode, Options(&farm));
    const tRecord parallel = Record();
    ASSERT_EQ(farm.plans.size(), 1u);
    const tReplicationPlan &plan = farm.plans.front();
    // Five replications are numbered 0 to 4; 0 and 4 run in this process, which leaves 1 to 3 and
    // their seeds 501 to 503 for the farm.
    EXPECT_EQ(plan.runs, 5);
    EXPECT_EQ(plan.first, 1);
    EXPECT_EQ(plan.seeds, (std::vector<std::int32_t>{501, 502, 503}));
    // trips is still the 0 that SAVEVALUE gave it, not a count from a replication.
    EXPECT_EQ(plan.saveValues,
              (std::map<std::string, double, std::less<>>{{"base", 7}, {"trips", 0}}));
    // Three replications go out, and the stub's Processes gives min(3, 4) = 3.
    EXPECT_EQ(parallel.note, "Replications ran in parallel on 3 processes.");
    EXPECT_EQ(parallel.log, serial.log);
    EXPECT_EQ(parallel.rows, serial.rows);
    EXPECT_EQ(parallel.seeds, serial.seeds);
    EXPECT_EQ(parallel.units, serial.units);
    // Exact equality is meant: adding up the rows in another order could already change the last
    // bit of a mean.
    for (std::size_t i = 0; i < serial.means.size(); ++i)
        EXPECT_EQ(parallel.means[i], serial.means[i]) << i;
}

// Whatever goes wrong in the farm, every replication runs here, from the same seeds.
TEST_F(ParallelReplications, AFailingFarmLeavesEveryReplicationHere)
{
    Model();
    Run(kCode, Options(nullptr));
    const tRecord serial = Record();
    cStubFarm farm;
    farm.fails = true;
    Run(kCode, Options(&farm));
    const tRecord after = Record();
    EXPECT_EQ(after.note, "Replications ran one after another: no worker started.");
    EXPECT_EQ(after.log, serial.log);
    EXPECT_EQ(after.rows, serial.rows);
    EXPECT_EQ(after.seeds, serial.seeds);
    // Two replications leave the farm nothing: the first and the last run here.
    farm.plans.clear();
    // With plans cleared, an empty list shows that the farm's Run was not called at all, not even
    // to fail.
    Run("MULTISIM 2;", Options(&farm));
    EXPECT_TRUE(farm.plans.empty());
    EXPECT_EQ(Record().note, "Replications ran one after another: there are only two.");
}

// What is allowed at the top of the model code may be refused inside a hook: SEED, SETATTRIBUTE
// and ADDTORESULTS pass in the first case, yet each is a reason when ONSTART, ONENTRY or
// BEFORETIMEADVANCE runs it. IF counts as a hook too. STREAMS is refused in both places, with
// different reasons.
TEST_F(ParallelReplications, EveryReasonToStayHere)
{
    const struct
    {
        std::string code;
        std::string reason; // empty: the farm may run them
    } cases[] = {
        {"SEED 3; SAVEVALUE n 0; VARIABLE v n+1; ADDTORESULTS N n; SETATTRIBUTE Load Duration 2;"
         "SIMULATECONDITION SimTime>9; PRINT p \"x\"; ASSIGN n 2;",
         ""},
        {"ONEND Load ASSIGN n n+1; IF SimTime>2 PRINT p \"%f\" SimTime; "
         "AFTERTIMEADVANCE SAVEVALUE m 1; BEFOREDRAWS Load VARIABLE w 2; IF SimTime>1",
         ""},
        {"STREAMS 2;", "the model uses STREAMS"},
        {"ONEND Load STREAMS 2;", "a hook runs STREAMS"},
        {"ONSTART Load SEED 4;", "a hook runs SEED"},
        {"ONEND Load POST \"done\";", "a hook runs POST"},
        {"BEFORETIMEADVANCE ADDTORESULTS x 1;", "a hook runs ADDTORESULTS"},
        {"IF SimTime>5 MULTISIM 9;", "a hook runs MULTISIM"},
        {"ONENTRY TrkWait SETATTRIBUTE Load Duration 3;", "a hook runs SETATTRIBUTE"},
        {"INIT TrkWait 2;", "the model code runs INIT before the first replication"},
        {"SIMULATE;", "the model code runs SIMULATE before the first replication"},
        {"POST \"hello\";", "the model code runs POST before the first replication"},
        {"SAVEVALUE g GET(\"g\");", "the model code asks the controller for values (GET)"},
    };
    Earthmoving();
    cStubFarm farm;
    for (const auto &c : cases) {
        // The test only splits the code and runs none of it; the reason is found from the
        // statements, the network and the options.
        const std::vector<std::string> statements = ExtractStatements(SplitLines(c.code));
        EXPECT_EQ(ReplicationsSerialReason(net, statements, Options(&farm)), c.reason) << c.code;
    }
    // Without statements, the reason can come only from the options or the network.
    EXPECT_EQ(ReplicationsSerialReason(net, {}, Options(nullptr)),
              "this run has no worker processes");
    farm.refusal = "the run is animated";
    EXPECT_EQ(ReplicationsSerialReason(net, {}, Options(&farm)), "the run is animated");
    // Cleared so that it cannot hide the next reason.
    farm.refusal.clear();
    net.SetRunLimits({0.0, 100.0});
    EXPECT_EQ(ReplicationsSerialReason(net, {}, Options(&farm)), "the run has a time limit");
    net.SetRunLimits({});
    // Comes last, since the node stays in the network for the rest of the test.
    Make<cNodeAuxFork>("Split");
    EXPECT_EQ(ReplicationsSerialReason(net, {}, Options(&farm)),
              "the model has a Fork or Dynafork");
}

} // namespace

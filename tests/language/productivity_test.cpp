// The planner's figures of a deterministic cycle worked out by hand: one loader, three trucks,
// load 2, travel 10, 120 time units of 60 to the hour. The loader is idle 6 of every 12 time
// units; the trucks wait for it only at the start (2 and 4), since each is back when the
// loader is free again; 30 loads start.
#include "network_fixture.h"

#include "language/cProductivity.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class Productivity : public LanguageTest
{
protected:
    void Cycle(const char *loadDuration = "2")
    {
        cResType *loader = Generic("Loader");
        cResType *truck = Generic("Truck");
        cNodeQueue &ldrIdle = Queue("LdrIdle", loader);
        cNodeQueue &trkWait = Queue("TrkWait", truck);
        cNodeActCombi &load = Make<cNodeActCombi>("Load");
        loadNode = &load;
        cNodeActNormal &travel = Make<cNodeActNormal>("Travel");
        load.SetDurationText(loadDuration);
        travel.SetDurationText("10");
        ldrIdle.SetInitialContentText("1");
        trkWait.SetInitialContentText("3");
        Connect(ldrIdle, load, "D1");
        Connect(trkWait, load, "D2");
        Connect(load, ldrIdle, "R1");
        Connect(load, travel, "R2", truck);
        Connect(travel, trkWait, "R3");

        settings.typeCosts["Loader"] = {100.0, true};
        settings.typeCosts["Truck"] = {85.0, true};
        settings.production = tPlannerSettings::eProduction::Activity;
        settings.productionName = "Load";
        settings.unitName = "load";
        settings.timeUnitsPerHour = 60.0;
    }

    std::vector<tProductivityFigures> Replications()
    {
        const tProductivityModel model = tProductivityModel::From(net);
        const tReplications replications = GetReplications(net);
        const auto &units = net.GetRunRecord().UnitsByReplication();
        EXPECT_EQ(units.size(), replications.rows.size());
        std::vector<tProductivityFigures> figures;
        for (std::size_t i = 0; i < replications.rows.size() && i < units.size(); ++i)
            figures.push_back(ComputeProductivity(settings, model, replications.columns,
                                                  replications.rows[i], units[i]));
        return figures;
    }

    tPlannerSettings settings;
    cNodeActCombi *loadNode = nullptr;
};

TEST_F(Productivity, DeterministicCycleByHand)
{
    Cycle();
    Run("SIMULATECONDITION SimTime>=120;");
    const std::map<std::string, double> means = MeansByName();
    EXPECT_EQ(means.at("SimTime"), 120.0);
    // Idle to the end of the run: the loader's last release is at 114.
    EXPECT_DOUBLE_EQ(means.at("LdrIdle.AveCont"), 0.5);

    const std::vector<tProductivityFigures> replications = Replications();
    ASSERT_EQ(replications.size(), 1u);
    const tProductivityFigures &f = replications[0];
    EXPECT_EQ(f.hours, 2.0);
    EXPECT_EQ(f.production, 30.0);
    EXPECT_DOUBLE_EQ(f.productionPerHour, 15.0);
    ASSERT_EQ(f.equipment.size(), 2u);
    EXPECT_EQ(f.equipment[0].type, "Loader");
    EXPECT_EQ(f.equipment[0].units, 1.0);
    EXPECT_DOUBLE_EQ(f.equipment[0].busy, 0.5);
    EXPECT_DOUBLE_EQ(f.equipment[0].idle, 0.5);
    EXPECT_EQ(f.equipment[0].costPerHour, 100.0);
    EXPECT_EQ(f.equipment[1].units, 3.0);
    // Trucks wait 6 over 120: 0.05 on average, of a fleet of three.
    EXPECT_DOUBLE_EQ(f.equipment[1].idle, 0.05 / 3.0);
    EXPECT_DOUBLE_EQ(f.equipment[1].busy, 1.0 - 0.05 / 3.0);
    EXPECT_EQ(f.equipment[1].costPerHour, 255.0);
    EXPECT_EQ(f.totalCostPerHour, 355.0);
    EXPECT_DOUBLE_EQ(f.unitCost, 355.0 / 15.0);

    // Trucks are the busier type; the loader waits for them in LdrIdle: 54 up to its last
    // change over 31 arrivals.
    const tProductivitySummary summary =
        SummarizeProductivity(tProductivityModel::From(net), replications);
    EXPECT_EQ(summary.bottleneck, "The bottleneck is Truck, busy 98% of the time; the others "
                                  "wait longest for it in LdrIdle (average wait 1.74).");
    EXPECT_DOUBLE_EQ(summary.Find("UnitCost")->mean, 355.0 / 15.0);
    EXPECT_TRUE(std::isnan(summary.Find("UnitCost")->halfWidth)); // one replication
}

TEST_F(Productivity, BottleneckWaitsAreOfTheOtherEquipment)
{
    // A soil pile drawn by the same Combi waits far longer than the loader, but it is a
    // material, not equipment.
    Cycle();
    cNodeQueue &pile = Queue("Pile", Generic("Soil"));
    pile.SetInitialContentText("1000");
    Connect(pile, *loadNode, "D3");
    Run("SIMULATECONDITION SimTime>=120;");
    const tProductivitySummary summary =
        SummarizeProductivity(tProductivityModel::From(net), Replications());
    EXPECT_EQ(summary.bottleneck, "The bottleneck is Truck, busy 98% of the time; the others "
                                  "wait longest for it in LdrIdle (average wait 1.74).");
}

TEST_F(Productivity, ResultEntryAsProductionAndNoProduction)
{
    Cycle();
    settings.production = tPlannerSettings::eProduction::Result;
    settings.productionName = "Cubes";
    Run("SIMULATECONDITION SimTime>=120; ADDTORESULTS Cubes Load.TotInst*8;");
    ASSERT_TRUE(HasProduction(settings, GetResultColumns(net)));
    EXPECT_DOUBLE_EQ(Replications()[0].productionPerHour, 120.0);

    // Nothing produced: the unit cost has no value rather than an infinite one.
    Run("SIMULATECONDITION SimTime>=120; ADDTORESULTS Cubes 0;");
    EXPECT_TRUE(std::isnan(Replications()[0].unitCost));
    settings.productionName = "Missing";
    EXPECT_FALSE(HasProduction(settings, GetResultColumns(net)));
}

TEST(ProductivitySummary, IntervalOfTheMean)
{
    // Three replications producing 1, 2 and 3 per hour: mean 2, s 1, t(0.975, 2) 4.3026527.
    std::vector<tProductivityFigures> replications(3);
    for (int i = 0; i < 3; ++i)
        replications[std::size_t(i)].productionPerHour = i + 1;
    const tProductivitySummary summary = SummarizeProductivity({}, replications);
    EXPECT_EQ(summary.replications, 3);
    EXPECT_DOUBLE_EQ(summary.Find("ProductionPerHour")->mean, 2.0);
    EXPECT_NEAR(summary.Find("ProductionPerHour")->halfWidth, 4.30265273 / std::sqrt(3.0), 1e-8);
    EXPECT_TRUE(summary.bottleneck.empty()); // no equipment marked

    // A replication without a value (nothing produced: no unit cost) is left out of the mean.
    replications[1].unitCost = std::nan("");
    replications[0].unitCost = 10.0;
    replications[2].unitCost = 20.0;
    EXPECT_DOUBLE_EQ(SummarizeProductivity({}, replications).Find("UnitCost")->mean, 15.0);
}

TEST_F(Productivity, MultipleRunGivesAnIntervalOverItsReplications)
{
    // Loading takes from 1 to 4 by the replication's draws: production differs between runs.
    Cycle("Uniform(1,4)");
    Run("SIMULATECONDITION SimTime>=120; SEED 7; MULTISIM 5;");
    const std::vector<tProductivityFigures> replications = Replications();
    ASSERT_EQ(replications.size(), 5u);
    std::vector<double> perHour;
    for (const tProductivityFigures &f : replications)
        perHour.push_back(f.productionPerHour);
    const tColumnSummary expected = SummarizeColumn("p", perHour);
    ASSERT_GT(expected.sd, 0.0);

    net.PlannerSettings() = settings;
    const tProductivitySummary summary = ProductivityOfRun(net);
    EXPECT_EQ(summary.replications, 5);
    EXPECT_DOUBLE_EQ(summary.Find("ProductionPerHour")->mean, expected.mean);
    EXPECT_DOUBLE_EQ(summary.Find("ProductionPerHour")->halfWidth, expected.halfWidth);
}

} // namespace

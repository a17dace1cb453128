#include "network_fixture.h"

#include "language/cNumberText.h"
#include "language/cRandomStreams.h"
#include "language/cReplicationStats.h"
#include "language/cSeedMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace {

// Two-sided 95% points (and one 90% point) of Student's t, as printed in statistics tables.
TEST(ReplicationStats, StudentTQuantilesMatchTheTables)
{
    struct tCase
    {
        double probability;
        int df;
        double t;
    };
    const tCase cases[] = {
        {0.975, 1, 12.706204736},  {0.975, 2, 4.302652730},    {0.975, 3, 3.182446305},
        {0.975, 4, 2.776445105},   {0.975, 5, 2.570581836},    {0.975, 9, 2.262157163},
        {0.975, 10, 2.228138852},  {0.975, 20, 2.085963447},   {0.975, 30, 2.042272456},
        {0.975, 100, 1.983971519}, {0.975, 100000, 1.9599877}, {0.95, 1, 6.313751515},
        {0.95, 10, 1.812461123},
    };
    for (const tCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.probability << " df " << c.df);
        EXPECT_NEAR(StudentTQuantile(c.probability, c.df), c.t, 1e-6);
    }
    EXPECT_TRUE(std::isnan(StudentTQuantile(0.975, 0)));
}

TEST(ReplicationStats, SummaryOfAColumn)
{
    const tColumnSummary s = SummarizeColumn("x", {2, 4, 4, 4, 5, 5, 7, 9});
    EXPECT_EQ(s.name, "x");
    EXPECT_EQ(s.count, 8);
    EXPECT_DOUBLE_EQ(s.mean, 5.0);
    EXPECT_DOUBLE_EQ(s.sd, std::sqrt(32.0 / 7.0));
    EXPECT_NEAR(s.halfWidth, 2.364624252 * std::sqrt(32.0 / 7.0) / std::sqrt(8.0), 1e-8);
    EXPECT_EQ(s.min, 2.0);
    EXPECT_EQ(s.max, 9.0);

    // Large equal-ish values keep their spread (no cancellation in the sum of squares).
    const tColumnSummary big = SummarizeColumn("y", {1e9 + 1, 1e9 + 2, 1e9 + 3});
    EXPECT_DOUBLE_EQ(big.sd, 1.0);

    // One value has no spread: the spread and the interval are undefined, not 0.
    const tColumnSummary one = SummarizeColumn("z", {3.5});
    EXPECT_EQ(one.mean, 3.5);
    EXPECT_TRUE(std::isnan(one.sd));
    EXPECT_TRUE(std::isnan(one.halfWidth));
    EXPECT_EQ(one.min, 3.5);
    EXPECT_TRUE(std::isnan(SummarizeColumn("none", {}).mean));

    // A replication without a value for a figure does not count for it.
    const std::vector<tColumnSummary> rows =
        SummarizeRows({"a", "b"}, {{1, std::nan("")}, {3, 5}, {5, 7}});
    EXPECT_EQ(rows[0].count, 3);
    EXPECT_EQ(rows[1].count, 2);
    EXPECT_EQ(rows[1].mean, 6.0);
    EXPECT_EQ(rows[1].min, 5.0);
}

TEST(SeedMixer, ExperimentSeedsAreReproducibleAndInRange)
{
    std::set<std::int32_t> seen;
    for (std::uint64_t k = 0; k < 1000; ++k) {
        const std::int32_t seed = cSeedMixer::ExperimentSeed(42, k);
        EXPECT_EQ(seed, cSeedMixer::ExperimentSeed(42, k));
        EXPECT_GE(seed, cSeedMixer::kMinSeed);
        EXPECT_LE(seed, cSeedMixer::kMaxSeed);
        seen.insert(seed);
    }
    EXPECT_EQ(seen.size(), 1000u);
    EXPECT_NE(cSeedMixer::ExperimentSeed(43, 0), cSeedMixer::ExperimentSeed(42, 0));
    // Consecutive replications do not start from neighbouring states.
    const auto step =
        std::int64_t(cSeedMixer::ExperimentSeed(42, 1)) - cSeedMixer::ExperimentSeed(42, 0);
    EXPECT_GT(std::abs(step), 1000);
}

class ReplicationRows : public LanguageTest
{
protected:
    // The seeds of a run command of the given code, in replication order.
    std::vector<std::int64_t> SeedsOf(const std::string &code)
    {
        Run(code);
        return net.GetRunOutput().RowSeeds();
    }
};

TEST_F(ReplicationRows, EveryRowAndSeedIsKept)
{
    Run("MULTISIM 4; ADDTORESULTS r Rnd();");
    const tReplications reps = GetReplications(net);
    ASSERT_EQ(reps.rows.size(), 4u);
    ASSERT_EQ(reps.seeds.size(), 4u);
    EXPECT_EQ(reps.columns, (std::vector<std::string>{"SimTime", "r"}));
    // Each row is its replication's own draw (the second of stream 0: the check takes the
    // first), not a running mean.
    double mean = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        cRandomStreams streams;
        streams.SetSeed(std::int32_t(reps.seeds[k]));
        streams.NextUniform(0);
        EXPECT_EQ(reps.rows[k][1], cNumberText::Round6(streams.NextUniform(0)));
        mean += reps.rows[k][1] / 4;
    }
    EXPECT_NEAR(reps.summary[1].mean, mean, 1e-12);
    EXPECT_EQ(reps.summary[1].count, 4);
    EXPECT_NEAR(GetResultMeans(net)[1], mean, 1e-12);
}

// Clock seeds: two run commands started at once share no replication seed, and no seed of a
// run command sits next to another (the lattice of consecutive seeds).
TEST_F(ReplicationRows, TwoRunCommandsWithinOneSecondShareNoSeed)
{
    const std::vector<std::int64_t> first = SeedsOf("MULTISIM 50;");
    const std::vector<std::int64_t> second = SeedsOf("MULTISIM 50;");
    std::set<std::int64_t> all(first.begin(), first.end());
    all.insert(second.begin(), second.end());
    EXPECT_EQ(all.size(), 100u);
    EXPECT_GT(std::abs(first[1] - first[0]), 1);
}

// A pinned replication seed takes the place of SEED, seeds STREAMS and the Fork generator, and
// makes one replication whatever MULTISIM says; a run command later is free again.
TEST_F(ReplicationRows, AReplicationSeedGovernsEveryStream)
{
    tRunOptions options;
    options.replicationSeed = 12345;
    const std::string code = "MULTISIM 5; STREAMS 2; SEED 7; ADDTORESULTS r Rnd(); "
                             "ADDTORESULTS s sRnd(2); ADDTORESULTS f 1;";
    Run(code, options);
    const tReplications pinned = GetReplications(net);
    ASSERT_EQ(pinned.rows.size(), 1u);
    EXPECT_EQ(pinned.seeds, (std::vector<std::int64_t>{12345}));
    const int forkDraw = std::rand();

    cRandomStreams reference;
    reference.SetSeed(12345);
    reference.SetStreams(2);
    reference.NextUniform(0); // the check evaluation of r
    const double r = cNumberText::Round6(reference.NextUniform(0));
    reference.NextUniform(2);
    EXPECT_EQ(pinned.rows[0][2], r);
    EXPECT_EQ(pinned.rows[0][3], cNumberText::Round6(reference.NextUniform(2)));

    Run(code, options);
    EXPECT_EQ(GetReplications(net).rows, pinned.rows);
    EXPECT_EQ(std::rand(), forkDraw);

    Run("SEED 7; ADDTORESULTS r Rnd();");
    EXPECT_EQ(net.GetRunOutput().RowSeeds(), (std::vector<std::int64_t>{7}));
}

} // namespace

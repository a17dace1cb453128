// The recorded series of a run: thinning keeps every extreme, the first and the last point,
// and the order of time.
#include "engine/cRunRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

bool IsSubsequence(const std::vector<tSeriesPoint> &kept, const std::vector<tSeriesPoint> &all)
{
    std::size_t j = 0;
    for (const tSeriesPoint &p : kept) {
        while (j < all.size() && (all[j].time != p.time || all[j].value != p.value))
            ++j;
        if (j == all.size())
            return false;
        ++j;
    }
    return true;
}

TEST(Series, ThinningKeepsEveryPeakTheEndsAndTheOrder)
{
    cSeries series(64);
    std::vector<tSeriesPoint> all;
    // A flat series (alternating 0 and 1) with lone peaks among 10 000 points, further apart
    // than the buckets of the last thinning: each is the extreme of its bucket at every
    // thinning, so each must survive at its time, the low one next to a high one too.
    const std::vector<std::pair<int, double>> peaks = {
        {17, 9.0}, {18, -4.0}, {2500, 7.0}, {5001, -8.0}, {9998, 6.0}};
    for (int i = 0; i < 10000; ++i) {
        double value = i % 2;
        for (const auto &[at, peak] : peaks)
            if (at == i)
                value = peak;
        series.Add(i, value);
        all.push_back({double(i), value});
    }
    series.Close(20000.0);
    all.push_back({20000.0, all.back().value});

    const std::vector<tSeriesPoint> &kept = series.Points();
    EXPECT_LT(kept.size(), 2 * series.Limit());
    EXPECT_TRUE(IsSubsequence(kept, all));
    EXPECT_EQ(kept.front().time, 0.0);
    EXPECT_EQ(kept.back().time, 20000.0);
    for (const auto &[at, peak] : peaks) {
        SCOPED_TRACE(at);
        EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [&](const tSeriesPoint &p) {
            return p.time == at && p.value == peak;
        }));
    }
}

TEST(Series, RandomWalkKeepsItsMinimumAndMaximum)
{
    cSeries series(64);
    std::uint32_t state = 12345;
    double value = 0.0, low = 0.0, high = 0.0;
    series.Add(0.0, value);
    for (int i = 1; i < 100000; ++i) {
        state = state * 1664525u + 1013904223u;
        value += (state >> 31) ? 1.0 : -1.0;
        low = std::min(low, value);
        high = std::max(high, value);
        series.Add(i, value);
    }
    series.Close(100000.0);
    const auto &kept = series.Points();
    EXPECT_LT(kept.size(), 2 * series.Limit());
    auto [lowest, highest] = std::minmax_element(
        kept.begin(), kept.end(),
        [](const tSeriesPoint &a, const tSeriesPoint &b) { return a.value < b.value; });
    EXPECT_EQ(lowest->value, low);
    EXPECT_EQ(highest->value, high);
    EXPECT_TRUE(
        std::is_sorted(kept.begin(), kept.end(), [](const tSeriesPoint &a, const tSeriesPoint &b) {
            return a.time < b.time;
        }));
}

TEST(Series, UnchangedValuesAddNothing)
{
    cSeries series;
    series.Add(0.0, 2.0);
    series.Add(1.0, 2.0);
    series.Add(3.0, 1.0);
    series.Close(3.0); // the last change is at the end: nothing more
    ASSERT_EQ(series.Points().size(), 2u);
    EXPECT_EQ(series.Points()[1].time, 3.0);
}

} // namespace

#include "engine/cActInstance.h"
#include "engine/cEventCalendar.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <random>

namespace {
using tReference = std::multimap<double, cActInstance *>;

// Pops everything left: the calendar must give the reference's order and then be empty.
void DrainInOrder(cEventCalendar &calendar, tReference &reference)
{
    while (!reference.empty()) {
        ASSERT_EQ(calendar.FirstTime(), reference.begin()->first);
        ASSERT_EQ(calendar.PopFirst(), reference.begin()->second);
        reference.erase(reference.begin());
    }
    EXPECT_TRUE(calendar.IsEmpty());
}

// Runs a random mix of schedules and pops against a multimap on end time, which inserts after
// equal keys: the calendar must give exactly its order (ascending end time, equal times in
// scheduling order), whether it holds a handful or tens of thousands of entries.
void CompareWithMultimap(const std::function<double(std::mt19937 &, double)> &endTime,
                         int steps, int scheduleWeight)
{
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> action(0, scheduleWeight);
    cEventCalendar calendar;
    tReference reference;
    std::vector<std::unique_ptr<cActInstance>> made;
    double now = 0.0;
    for (int step = 0; step < steps; ++step) {
        if (action(random) != 0 || reference.empty()) {
            made.push_back(std::make_unique<cActInstance>(step, nullptr, 0.0, tResPool {}));
            const double end = endTime(random, now);
            calendar.Schedule(made.back().get(), end);
            reference.emplace(end, made.back().get());
        } else {
            ASSERT_EQ(calendar.FirstTime(), reference.begin()->first) << "step " << step;
            now = reference.begin()->first;
            ASSERT_EQ(calendar.PopFirst(), reference.begin()->second) << "step " << step;
            reference.erase(reference.begin());
        }
        ASSERT_EQ(calendar.Count(), reference.size());
    }
    DrainInOrder(calendar, reference);
}
} // namespace

TEST(EventCalendar, OrdersLikeAMultimapOnEndTime)
{
    const auto fewTimes = [](std::mt19937 &r, double) { // many ties
        return std::uniform_int_distribution<int>(0, 40)(r) * 0.5;
    };
    const auto durations = [](std::mt19937 &r, double now) { // a fleet in flight
        return now + std::uniform_real_distribution<double>(1.0, 15.0)(r);
    };
    const auto mixed = [](std::mt19937 &r, double now) { // past ends, ties, a gap, infinity
        switch (std::uniform_int_distribution<int>(0, 9)(r)) {
        case 0: return now - 3.0;
        case 1: return now;
        case 2: return now + 1e6;
        case 3: return std::numeric_limits<double>::infinity();
        default: return now + std::uniform_int_distribution<int>(0, 100)(r) * 0.125;
        }
    };
    const auto oneTime = [](std::mt19937 &, double) { return 7.0; };
    // The density of ends changes by orders of magnitude: slots sized for one part of the run
    // are far too wide or too narrow for the next.
    const auto bursts = [](std::mt19937 &r, double now) {
        const bool dense = (static_cast<long long>(now / 50.0) % 2) == 0;
        return now + std::uniform_real_distribution<double>(0.0, dense ? 0.01 : 400.0)(r);
    };
    const auto farAndNegative = [](std::mt19937 &r, double now) { // around -1e300 .. 1e300
        switch (std::uniform_int_distribution<int>(0, 5)(r)) {
        case 0: return -1e300;
        case 1: return 1e300;
        case 2: return -std::numeric_limits<double>::infinity();
        default: return now + std::uniform_real_distribution<double>(0.0, 5.0)(r);
        }
    };
    CompareWithMultimap(fewTimes, 20000, 2);
    CompareWithMultimap(durations, 60000, 2); // grows to tens of thousands: splits and refills
    CompareWithMultimap(durations, 200000, 1);
    CompareWithMultimap(mixed, 60000, 2);
    CompareWithMultimap(oneTime, 30000, 2);
    CompareWithMultimap(bursts, 200000, 2);
    CompareWithMultimap(farAndNegative, 60000, 2);
}

// Entries leave a calendar of thousands from wherever they wait (the heap, a later slot, past
// the last one), and the rest keep their order.
TEST(EventCalendar, RemovingFromALargeCalendarKeepsTheOrder)
{
    std::mt19937 random(7);
    cEventCalendar calendar;
    tReference reference;
    std::vector<std::unique_ptr<cActInstance>> made;
    const auto *gone = reinterpret_cast<const cNodeAct *>(&calendar); // an identity only
    for (int i = 0; i < 20000; ++i) {
        made.push_back(std::make_unique<cActInstance>(i, nullptr, 0.0, tResPool {}));
        const double end =
            i % 97 == 0 ? 1e7 + i : std::uniform_real_distribution<double>(0, 50)(random);
        if (i % 3 == 0)
            made.back()->Activity = const_cast<cNodeAct *>(gone);
        calendar.Schedule(made.back().get(), end);
        reference.emplace(end, made.back().get());
    }
    for (int i = 0; i < 3000; ++i) { // into the run, so that the calendar has split
        ASSERT_EQ(calendar.PopFirst(), reference.begin()->second) << i;
        reference.erase(reference.begin());
    }
    calendar.RemoveActivity(gone);
    calendar.Remove(made[4001].get());
    std::erase_if(reference, [&](const auto &entry) {
        return entry.second->Activity == gone || entry.second == made[4001].get();
    });
    ASSERT_EQ(calendar.Count(), reference.size());
    DrainInOrder(calendar, reference);
}

// Removing an activity's entries keeps the order of the rest.
TEST(EventCalendar, RemoveActivityKeepsTheOthersInOrder)
{
    cEventCalendar calendar;
    std::vector<std::unique_ptr<cActInstance>> made;
    const auto *gone = reinterpret_cast<const cNodeAct *>(&calendar); // an identity only
    for (int i = 0; i < 12; ++i) {
        made.push_back(std::make_unique<cActInstance>(i, nullptr, 0.0, tResPool {}));
        if (i % 3 == 0)
            made.back()->Activity = const_cast<cNodeAct *>(gone);
        calendar.Schedule(made.back().get(), double(12 - i) * 0.5);
    }
    calendar.RemoveActivity(gone);
    std::vector<int> order;
    while (!calendar.IsEmpty())
        order.push_back(calendar.PopFirst()->Number);
    EXPECT_EQ(order, (std::vector<int> {11, 10, 8, 7, 5, 4, 2, 1}));
}

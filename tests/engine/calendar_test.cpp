#include "engine/cActInstance.h"
#include "engine/cEventCalendar.h"

#include <gtest/gtest.h>

#include <cstring>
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
void CompareWithMultimap(const std::function<double(std::mt19937 &, double)> &endTime, int steps,
                         int scheduleWeight)
{
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> action(0, scheduleWeight);
    cEventCalendar calendar;
    tReference reference;
    std::vector<std::unique_ptr<cActInstance>> made;
    double now = 0.0;
    for (int step = 0; step < steps; ++step) {
        if (action(random) != 0 || reference.empty()) {
            made.push_back(std::make_unique<cActInstance>(step, nullptr, 0.0, tResPool{}));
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
    // More in flight than the fewest buckets reach: the buckets grow, and shrink as it drains.
    CompareWithMultimap(durations, 400000, 5);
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
        made.push_back(std::make_unique<cActInstance>(i, nullptr, 0.0, tResPool{}));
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
        made.push_back(std::make_unique<cActInstance>(i, nullptr, 0.0, tResPool{}));
        if (i % 3 == 0)
            made.back()->Activity = const_cast<cNodeAct *>(gone);
        calendar.Schedule(made.back().get(), double(12 - i) * 0.5);
    }
    calendar.RemoveActivity(gone);
    std::vector<int> order;
    while (!calendar.IsEmpty())
        order.push_back(calendar.PopFirst()->Number);
    EXPECT_EQ(order, (std::vector<int>{11, 10, 8, 7, 5, 4, 2, 1}));
}

namespace {
// The calendar's heap as it was first written (one four-ary heap, "less, or equal with the
// earlier sequence", the last entry sifted down from the top at a pop), kept as the plain path
// the calendar's faster code must follow entry for entry: where times are not ordered (not a
// number) the order of the pops depends on where each entry sits, so only the same heap gives
// the same pops.
class tPlainHeap
{
public:
    void Schedule(cActInstance *instance, double time)
    {
        std::size_t position = m_heap.size();
        m_heap.push_back({time, m_next++, instance});
        const tEntry entry = m_heap.back();
        while (position > 0) {
            const std::size_t parent = (position - 1) / 4;
            if (!Earlier(entry, m_heap[parent]))
                break;
            m_heap[position] = m_heap[parent];
            position = parent;
        }
        m_heap[position] = entry;
    }
    double FirstTime() const { return m_heap.front().time; }
    cActInstance *PopFirst()
    {
        cActInstance *first = m_heap.front().instance;
        m_heap.front() = m_heap.back();
        m_heap.pop_back();
        if (!m_heap.empty())
            SiftDown(0);
        return first;
    }
    void Remove(const cActInstance *instance)
    {
        if (std::erase_if(m_heap,
                          [&](const tEntry &entry) { return entry.instance == instance; }) == 0)
            return;
        for (std::size_t i = m_heap.size() / 4 + 1; i-- > 0;)
            if (i < m_heap.size())
                SiftDown(i);
    }
    std::size_t Count() const { return m_heap.size(); }

private:
    struct tEntry
    {
        double time;
        std::uint64_t sequence;
        cActInstance *instance;
    };
    static bool Earlier(const tEntry &a, const tEntry &b)
    {
        return a.time < b.time || (a.time == b.time && a.sequence < b.sequence);
    }
    void SiftDown(std::size_t position)
    {
        const tEntry moving = m_heap[position];
        for (;;) {
            const std::size_t firstChild = position * 4 + 1;
            if (firstChild >= m_heap.size())
                break;
            std::size_t best = firstChild;
            if (firstChild + 4 <= m_heap.size()) {
                const tEntry *c = &m_heap[firstChild];
                const std::size_t left = Earlier(c[1], c[0]) ? 1 : 0;
                const std::size_t right = Earlier(c[3], c[2]) ? 3 : 2;
                best = firstChild + (Earlier(c[right], c[left]) ? right : left);
            } else {
                for (std::size_t child = firstChild + 1; child < m_heap.size(); ++child)
                    best = Earlier(m_heap[child], m_heap[best]) ? child : best;
            }
            if (!Earlier(m_heap[best], moving))
                break;
            m_heap[position] = m_heap[best];
            position = best;
        }
        m_heap[position] = moving;
    }

    std::vector<tEntry> m_heap;
    std::uint64_t m_next = 0;
};

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

// Below the size at which the calendar splits, schedules, pops and removals give the plain
// heap's pops exactly, with ties, both zeros, infinities and not-a-number times among them,
// whether the calendar stays at a handful of entries or grows to hundreds.
TEST(EventCalendar, FollowsThePlainHeapEntryForEntry)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> odd{0.0, -0.0, inf, -inf, nan, -nan};
    struct tCase
    {
        const char *name;
        int size;        // entries kept about
        int oddPerMille; // times from the odd values
    };
    for (const tCase &c : {tCase{"a handful, ordered", 11, 0}, tCase{"a handful, odd", 11, 30},
                           tCase{"hundreds, ordered", 600, 0}, tCase{"hundreds, odd", 600, 5},
                           tCase{"a few, mostly odd", 5, 400}}) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(99);
        cEventCalendar calendar;
        tPlainHeap plain;
        std::vector<std::unique_ptr<cActInstance>> made;
        std::vector<cActInstance *> scheduled;
        double now = 0.0;
        for (int step = 0; step < 40000; ++step) {
            const int roll = std::uniform_int_distribution<int>(0, 999)(random);
            const bool grow = plain.Count() < std::size_t(c.size);
            if (plain.Count() == 0 || (grow ? roll < 600 : roll < 400)) {
                double time = now + std::uniform_int_distribution<int>(0, 12)(random) * 0.5;
                if (std::uniform_int_distribution<int>(0, 999)(random) < c.oddPerMille)
                    time = odd[std::uniform_int_distribution<std::size_t>(0, 5)(random)];
                made.push_back(std::make_unique<cActInstance>(step, nullptr, 0.0, tResPool{}));
                calendar.Schedule(made.back().get(), time);
                plain.Schedule(made.back().get(), time);
                scheduled.push_back(made.back().get());
            } else if (roll < 990) {
                ASSERT_TRUE(SameBits(calendar.FirstTime(), plain.FirstTime())) << step;
                if (std::isfinite(plain.FirstTime()))
                    now = plain.FirstTime();
                ASSERT_EQ(calendar.PopFirst(), plain.PopFirst()) << step;
            } else { // removed whether or not it is still there
                const cActInstance *gone = scheduled[std::uniform_int_distribution<std::size_t>(
                    0, scheduled.size() - 1)(random)];
                calendar.Remove(gone);
                plain.Remove(gone);
            }
            ASSERT_EQ(calendar.Count(), plain.Count()) << step;
        }
        while (plain.Count() != 0) {
            ASSERT_TRUE(SameBits(calendar.FirstTime(), plain.FirstTime()));
            ASSERT_EQ(calendar.PopFirst(), plain.PopFirst());
        }
        EXPECT_TRUE(calendar.IsEmpty());
    }
}

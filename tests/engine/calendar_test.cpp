#include "engine/cActInstance.h"
#include "engine/cEventCalendar.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

// The heap must give exactly the order of a multimap on end time, which inserts after equal
// keys: ascending end time, equal times in scheduling order.
TEST(EventCalendar, OrdersLikeAMultimapOnEndTime)
{
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> time(0, 40); // few distinct times: many ties
    std::uniform_int_distribution<int> action(0, 2);
    cEventCalendar calendar;
    std::multimap<double, cActInstance *> reference;
    std::vector<std::shared_ptr<cActInstance>> made;
    for (int step = 0; step < 20000; ++step) {
        if (action(random) != 0 || reference.empty()) {
            auto instance = std::make_shared<cActInstance>("A", step, nullptr, 0.0, tResPool {});
            const double end = time(random) * 0.5;
            calendar.Schedule(instance.get(), end);
            reference.emplace(end, instance.get());
            made.push_back(instance);
        } else {
            ASSERT_EQ(calendar.FirstTime(), reference.begin()->first);
            ASSERT_EQ(calendar.PopFirst(), reference.begin()->second) << "step " << step;
            reference.erase(reference.begin());
        }
        ASSERT_EQ(calendar.Count(), reference.size());
    }
    while (!reference.empty()) {
        ASSERT_EQ(calendar.PopFirst(), reference.begin()->second);
        reference.erase(reference.begin());
    }
    EXPECT_TRUE(calendar.IsEmpty());
}

// Removing an activity's entries keeps the order of the rest.
TEST(EventCalendar, RemoveActivityKeepsTheOthersInOrder)
{
    cEventCalendar calendar;
    std::vector<std::unique_ptr<cActInstance>> made;
    const auto *gone = reinterpret_cast<const cNodeAct *>(&calendar); // an identity only
    for (int i = 0; i < 12; ++i) {
        made.push_back(std::make_unique<cActInstance>("A", i, nullptr, 0.0, tResPool {}));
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

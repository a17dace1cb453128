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
            calendar.Schedule(instance, end);
            reference.emplace(end, instance.get());
            made.push_back(instance);
        } else {
            ASSERT_EQ(calendar.FirstTime(), reference.begin()->first);
            ASSERT_EQ(calendar.PopFirst().get(), reference.begin()->second) << "step " << step;
            reference.erase(reference.begin());
        }
        ASSERT_EQ(calendar.Count(), reference.size());
    }
    while (!reference.empty()) {
        ASSERT_EQ(calendar.PopFirst().get(), reference.begin()->second);
        reference.erase(reference.begin());
    }
    EXPECT_TRUE(calendar.IsEmpty());
}

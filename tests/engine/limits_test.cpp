// Models far larger than any drawn by hand, and serial counters raised to the top by a model
// file: registration, lookup, validation and naming stay correct and end.
#include "engine_fixture.h"

#include <limits>

namespace {

using ModelLimits = EngineTest;

constexpr int kChainLength = 25000; // queue, Combi and two links each: 100 000 elements

TEST_F(ModelLimits, HundredThousandElementsRegisterValidateAndClear)
{
    cResType *type = Generic("Default");
    cNodeQueue *previous = &Queue("Q0", type);
    for (int i = 0; i < kChainLength; ++i) {
        cNodeActCombi &combi = Make<cNodeActCombi>();
        Connect(*previous, combi);
        cNodeQueue &next = Make<cNodeQueue>();
        next.SetResType(type);
        Connect(combi, next);
        previous = &next;
    }
    ASSERT_EQ(net.GetElements().size(), 4u * kChainLength + 1);
    EXPECT_EQ(net.GetCombis().size(), std::size_t(kChainLength));
    EXPECT_EQ(net.FindQueue(previous->GetName()), previous);
    EXPECT_NO_THROW(net.Validate());

    // A node in the middle leaves its links without that end.
    cNodeActCombi *middle = net.GetCombis().begin()->second;
    const auto inLinks = middle->GetInLinks();
    ASSERT_EQ(inLinks.size(), 1u);
    cLink *link = inLinks.begin()->second;
    EXPECT_TRUE(net.RemoveElement(middle->GetName()));
    EXPECT_EQ(link->GetSuccessor(), nullptr);

    net.ClearElements();
    EXPECT_TRUE(net.GetElements().empty());
    EXPECT_TRUE(net.GetCombis().empty());
}

TEST_F(ModelLimits, DefaultNamesFitTheNameLengthAtAnyCounter)
{
    const struct
    {
        int counter;
        const char *queue;
        const char *consolidator;
    } cases[] = {
        {997, "Queue998", "Consolidator999"},
        {999, "Queue1000", "Consolidato1001"},
        {std::numeric_limits<int>::max() - 1, "Queue2147483647", "Consolidator0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.counter);
        net.ClearElements();
        cNetworkElement::SetSerialCounter(c.counter);
        EXPECT_EQ(Make<cNodeQueue>().GetName(), c.queue);
        EXPECT_EQ(Make<cNodeConsolidator>().GetName(), c.consolidator);
    }
    // The counter wrapped instead of overflowing.
    EXPECT_EQ(cNetworkElement::GetSerialCounter(), 0);
}

} // namespace

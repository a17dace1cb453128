/*
 * Checks what a queue holds and the statistics it keeps, for generic resources, which lie in it as
 * one resource with an amount, and for compound ones, which are separate entries in order. A test
 * sets the clock, fills or draws, and then reads the counts and averages. The clock has to be
 * moved before the change it belongs to, because the area under the content grows by the old
 * content times the time passed. The later tests cover the trace, the notifications, a change of
 * type and the ranking.
 */
#include "engine_fixture.h"

// The types are made by member initializers, which run after the base fixture is built, and anew
// for each test.
class Queues : public EngineTest
{
protected:
    cResType *soil = Generic("Soil");
    cResTypeCompound *truck = Compound("Truck");
};

TEST_F(Queues, GenericQueueAfterResetHoldsOneEmptyResource)
{
    cNodeQueue &q = Queue("Q", soil);
    Fill(q, 3.0);
    q.Reset();
    // An emptied generic queue still has one entry, with amount 0, so its content is not an empty
    // list.
    ASSERT_EQ(q.GetContent().size(), 1u);
    EXPECT_EQ(q.GetContent().front()->GetAmount(), 0.0);
    EXPECT_EQ(q.CurCount, 0.0);
    EXPECT_EQ(q.TotCount, 0.0);
}

TEST_F(Queues, DrawAmountTakesWhatThereIs)
{
    cNodeQueue &q = Queue("Q", soil);
    Fill(q, 3.0);
    // A draw of more than there is gives the 3 that are there. TotCount counts receipts, so the
    // draw does not lower it.
    EXPECT_EQ(q.DrawAmount(5.0), 3.0);
    EXPECT_EQ(q.CurCount, 0.0);
    EXPECT_EQ(q.TotCount, 3.0);
    EXPECT_EQ(q.DrawAmount(1.0), 0.0);
}

TEST_F(Queues, GenericStatisticsOverAHandComputedSequence)
{
    cNodeQueue &q = Queue("Q", soil);
    EXPECT_EQ(q.GetProperty("AveCont"), 0.0); // nothing received yet
    net.SetTime(0.0);
    Fill(q, 3.0);
    net.SetTime(2.0);
    q.DrawAmount(1.0);
    net.SetTime(5.0);
    Fill(q, 2.0);
    net.SetTime(9.0);
    q.DrawAmount(4.0);
    // Nothing moves at 10, but the averages run to the present clock, so the empty last unit of
    // time counts.
    net.SetTime(10.0);
    // area 3*2 + 2*3 + 4*4 = 28
    EXPECT_DOUBLE_EQ(q.GetArea(), 28.0);
    // The average content is the area over the time, 28 / 10; the average wait is the area over
    // the amount received, 28 / 5.
    EXPECT_DOUBLE_EQ(q.GetProperty("AveCont"), 2.8);
    EXPECT_DOUBLE_EQ(q.GetProperty("AveWait"), 5.6);
    EXPECT_EQ(q.GetProperty("TotCount"), 5.0);
    EXPECT_EQ(q.GetProperty("CurCount"), 0.0);
    EXPECT_EQ(q.GetProperty("MaxCont"), 4.0);
    EXPECT_EQ(q.GetProperty("MinCont"), 0.0);
    EXPECT_EQ(q.GetProperty("LastAmtReceived"), 2.0); // the latest receipt
}

TEST_F(Queues, ReceiveTwoDrawTwo)
{
    cNodeQueue &q = Queue("Q", soil);
    Fill(q, 2.0);
    net.SetTime(10.0);
    q.DrawAmount(2.0);
    net.SetTime(20.0);
    // Two units for 10 make an area of 20: over 20 units of time that is 1, over 2 units received
    // it is 10.
    EXPECT_EQ(q.GetProperty("AveCont"), 1.0);
    EXPECT_EQ(q.GetProperty("AveWait"), 10.0);
}

TEST_F(Queues, CharacterizedContentIsFirstInFirstOut)
{
    cNodeQueue &q = Queue("Q", truck);
    net.SetTime(1.0);
    Fill(q, 3.0);
    ASSERT_EQ(q.GetContent().size(), 3u);
    auto *first = static_cast<cResChar *>(q.GetContent()[0].get());
    EXPECT_EQ(first->GetName(), "Truck_1");
    EXPECT_EQ(first->TimeIn, 1.0);
    EXPECT_EQ(first->GetHoldingQueue(), &q);
    EXPECT_EQ(static_cast<cResChar *>(q.GetContent()[2].get())->GetName(), "Truck_3");

    net.SetTime(4.0);
    // Taken from the middle, so the draw must go by the resource asked for and not by its place.
    auto *second = static_cast<cResChar *>(q.GetContent()[1].get());
    tResPtr drawn = q.DrawResource(second);
    ASSERT_EQ(drawn.get(), second);
    EXPECT_EQ(second->GetHoldingQueue(), nullptr);
    EXPECT_EQ(q.CurCount, 2.0);
    // Three trucks waited from 1 to 4, so the area is 3 * 3.
    EXPECT_DOUBLE_EQ(q.GetArea(), 9.0);
    // Back in at the end, whatever it waited before.
    q.Receive(std::move(drawn));
    EXPECT_EQ(q.GetContent().back().get(), second);
    // The returning truck is counted again, 3 + 1, while the content only climbs back from 2 to 3.
    EXPECT_EQ(q.TotCount, 4.0);
    EXPECT_EQ(q.MaxCont, 3.0);
}

TEST_F(Queues, DrawingAnAbsentResourceReturnsNone)
{
    cNodeQueue &q = Queue("Q", truck);
    Fill(q, 1.0);
    // It has the queue's type but was never received, so matching by type alone would draw the
    // wrong truck.
    cResCompound stranger(truck);
    EXPECT_EQ(q.DrawResource(&stranger), nullptr);
    EXPECT_EQ(q.CurCount, 1.0);
}

TEST_F(Queues, DrawsTraceOnDrawFromAndNotify)
{
    cNodeQueue &q = Queue("Q", soil);
    Fill(q, 3.0);
    // Filling notifies as well, so the count is taken after it.
    const int before = net.notifications;
    net.SetTime(2.345);
    q.DrawAmount(1.0);
    EXPECT_EQ(net.notifications, before + 1);
    ASSERT_EQ(net.GetTrace().size(), 2u);
    // The amount 2.00 is what is left of 3 after the draw of 1.
    EXPECT_EQ(net.GetTrace()[1], "2.35,ONDRAWFROM,Q,,,,2.00,3.00,\n");
}

TEST_F(Queues, UnknownKeywordNamesTheQueue)
{
    cNodeQueue &q = Queue("Q1", soil);
    try {
        q.GetProperty("SDDur");
        FAIL() << "no exception";
    } catch (const cException &e) {
        EXPECT_EQ(e.GetMessage(), "Invalid keyword SDDur");
        EXPECT_EQ(e.GetLocation(), "In queue Q1");
        // The error is kept in the queue as well as thrown.
        EXPECT_EQ(q.GetError().GetMessage(), "Invalid keyword SDDur");
    }
}

TEST_F(Queues, SetResTypeEmptiesTheContent)
{
    cNodeQueue &q = Queue("Q", truck);
    Fill(q, 2.0);
    q.SetResType(truck); // the same type changes nothing
    EXPECT_EQ(q.GetContent().size(), 2u);
    q.SetResType(soil);
    // The two trucks are gone and the queue holds the one empty resource of a generic queue.
    ASSERT_EQ(q.GetContent().size(), 1u);
    EXPECT_EQ(q.GetContent().front()->GetAmount(), 0.0);
    EXPECT_EQ(soil->GetHolders().size(), 1u);
}

TEST_F(Queues, ReceiveNotifiesForOnEntry)
{
    cNodeQueue &q = Queue("Q", soil);
    const int before = net.notifications;
    Fill(q, 1.0);
    EXPECT_EQ(net.notifications, before + 1);
    q.AddOnEntry(std::make_unique<cStatement>("SAVEVALUE x 1"));
    q.Reset(); // the next replication keeps the hook; the end of the run command drops it
    EXPECT_FALSE(q.GetOnEntry().empty());
    q.ForgetRunCommand();
    EXPECT_TRUE(q.GetOnEntry().empty());
}

TEST_F(Queues, DeclaredTimeInTakesTheRankingWalk)
{
    // Only a declared name TimeIn can change the ranking; here it ranks by weight.
    cResTypeCompound *load = Compound("Load", {"Weight"});
    cNodeQueue &q = Queue("Q", load);
    net.GetContext().Declare("TimeIn", 2);
    net.Variables()["TimeIn"] = std::make_unique<cExpression>("Weight", true);
    // The lower value ranks first. Load_2 weighs 3 and Load_3 weighs 2, so the later arrival goes
    // ahead of the earlier one.
    for (double w : {1.0, 3.0, 2.0}) {
        auto r = std::make_unique<cResCompound>(load);
        r->SetAttribute("Weight", w);
        q.Receive(std::move(r));
    }
    std::vector<std::string> names;
    for (const tResPtr &r : q.GetContent())
        names.push_back(static_cast<cResChar &>(*r).GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"Load_1", "Load_3", "Load_2"}));
    // Working out the rank must leave no resource behind as the current one.
    EXPECT_EQ(net.GetCurrentResource(), nullptr);
}

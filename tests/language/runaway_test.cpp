// Runs that would not end by themselves or would exhaust memory: a stop requested during a run
// command (the window closing, the remote controller gone) ends the whole command; a Combi
// whose draws take nothing, which would start instances at one time without end, stays
// stoppable and ends with a clear error; an INIT of a billion trucks is refused.
#include "network_fixture.h"

namespace {

using Runaway = LanguageTest;

TEST_F(Runaway, RequestedStopEndsEveryReplicationStillToCome)
{
    Earthmoving();
    tRunOptions options;
    int started = 0;
    options.replicationStarting = [&](int replication, int) {
        ++started;
        if (replication == 1)
            net.RequestStop();
    };
    Run("MULTISIM 1000000;", options);
    EXPECT_EQ(started, 2);
    EXPECT_EQ(GetReplicationCount(net), 2);
}

TEST_F(Runaway, CombiWhoseDrawTakesNothingIsStoppedWithAnError)
{
    cResType *soil = Generic("Soil");
    cNodeQueue &pile = Queue("Pile", soil);
    cNodeQueue &dumped = Queue("Dumped", soil);
    cNodeActCombi &load = Make<cNodeActCombi>("Load");
    load.SetDurationText("5");
    pile.SetInitialContentText("1");
    Connect(pile, load, "Draw").SetDrawAmtText("0");
    Connect(load, dumped, "Release", soil);
    const cException e = RunError("");
    EXPECT_EQ(e.GetCode(), 4);
    EXPECT_EQ(e.GetMessage(), "Combi \"Load\" started 1000000 instances at time 0.00 and would "
                              "go on without end: its draws take nothing from its queues.");
    // The user's stop was looked for all along the scan: once as the cycle began, then after
    // every thousand starts up to the last.
    EXPECT_GE(net.processEvents, 999);
    EXPECT_EQ(net.processEvents, 1 + 999);
}

TEST_F(Runaway, HugeCountOfCharacterizedResourcesIsRefused)
{
    cNodeQueue &trucks = Queue("TrkWait", Compound("Truck"));
    // 1000000.5 would create 1000001 trucks.
    for (const char *count : {"1e9", "1000000.5"}) {
        const std::string statement = std::string("INIT TrkWait ") + count;
        SCOPED_TRACE(statement);
        const cException e = ErrorOf(statement);
        EXPECT_EQ(e.GetCode(), 1);
        EXPECT_EQ(e.GetMessage(),
                  "Too many resources (at most 1000000) in statement:\n" + statement);
    }
    EXPECT_TRUE(trucks.GetContent().empty());
}

} // namespace

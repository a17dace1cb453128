// A stop requested while a run command executes (the window closing, the remote controller
// gone) ends the whole command: no further replication starts.
#include "network_fixture.h"

namespace {

using RunStop = LanguageTest;

TEST_F(RunStop, RequestedStopEndsEveryReplicationStillToCome)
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

} // namespace

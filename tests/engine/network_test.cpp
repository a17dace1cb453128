/*
 * Checks that constructing a network publishes it as the process-wide instance and destroying it
 * clears that.
 */
#include "engine/cNetwork.h"

#include <gtest/gtest.h>

TEST(Network, ConstructorPublishesTheProcessWideModel)
{
    EXPECT_EQ(cNetwork::Instance(), nullptr);
    {
        cNetwork net;
        EXPECT_EQ(cNetwork::Instance(), &net);
    }
    EXPECT_EQ(cNetwork::Instance(), nullptr);
}

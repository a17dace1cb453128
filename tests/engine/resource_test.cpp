/*
 * Checks resources, the pools that hold them and the types they belong to. Generic resources are
 * amounts: a pool merges them into one entry per type and removes by quantity. Characterized
 * resources are individuals, numbered per type, that a pool keeps apart and removes by identity.
 * The later cases check that tables and queues pointing to a resource or type are updated when it
 * is destroyed or replaced.
 */
#include "engine_fixture.h"

using Resources = EngineTest;

TEST_F(Resources, TakeAmountNeverGoesBelowZero)
{
    cResType *soil = Generic("Soil");
    cResGen r(soil, 3.0);
    EXPECT_EQ(r.TakeAmount(1.0), 2.0);
    EXPECT_EQ(r.TakeAmount(2.0), 0.0);
    r.AddAmount(1.0);
    // Only 1 is left, so asking for 5 stops at 0 instead of going to -4.
    EXPECT_EQ(r.TakeAmount(5.0), 0.0);
    EXPECT_EQ(r.GetAmount(), 0.0);
}

TEST_F(Resources, GenericPoolKeepsOneEntryPerType)
{
    cResType *soil = Generic("Soil");
    cReleasers pool;
    tResList several;
    several.push_back(std::make_unique<cResGen>(soil, 2.0));
    several.push_back(std::make_unique<cResGen>(soil, 7.0));
    pool.AddResources(std::move(several));
    EXPECT_EQ(pool.CountOf(soil), 2.0); // only the first of the list is taken
    pool.AddResource(std::make_unique<cResGen>(soil, 0.5));
    EXPECT_EQ(pool.CountOf(soil), 2.5);
    EXPECT_EQ(pool.GetResources(soil).size(), 1u);

    // This object was never in the pool: for a generic type the argument only states how much to
    // remove, here 2.5 - 1 = 1.5.
    cResGen smaller(soil, 1.0);
    EXPECT_TRUE(pool.RemoveResource(&smaller));
    EXPECT_EQ(pool.CountOf(soil), 1.5);
    cResGen larger(soil, 4.0);
    // Asking for 4 when 1.5 is left still succeeds and takes the entry out. Only a pool with no
    // entry of the type returns false, as the repeat shows.
    EXPECT_TRUE(pool.RemoveResource(&larger));
    EXPECT_TRUE(pool.IsEmpty());
    EXPECT_FALSE(pool.RemoveResource(&larger));
    EXPECT_EQ(pool.CountOf(soil), 0.0);
}

TEST_F(Resources, CharacterizedPoolKeepsEachResource)
{
    cResTypeCompound *truck = Compound("Truck");
    cReleasers pool;
    tResList trucks;
    for (int i = 0; i < 3; ++i)
        trucks.push_back(std::make_unique<cResCompound>(truck));
    // The raw pointer is taken before the list is moved away; the object itself stays where it is
    // when its owner moves.
    cRes *second = trucks[1].get();
    pool.AddResources(std::move(trucks));
    EXPECT_EQ(pool.CountOf(truck), 3.0);
    std::vector<cRes *> held = pool.GetResources(truck);
    ASSERT_EQ(held.size(), 3u);
    EXPECT_EQ(held[1], second);

    ASSERT_TRUE(pool.RemoveResource(second));
    tResPtr owned(second); // the pool gave it up without destroying it
    EXPECT_EQ(pool.CountOf(truck), 2.0);
    EXPECT_FALSE(pool.RemoveResource(second));
}

TEST_F(Resources, CharacterizedNamesNumberFromOnePerRun)
{
    cResTypeCompound *load = Compound("Load");
    std::vector<std::unique_ptr<cResCompound>> loads;
    for (int i = 0; i < 3; ++i)
        loads.push_back(std::make_unique<cResCompound>(load));
    EXPECT_EQ(loads[0]->GetName(), "Load_1");
    EXPECT_EQ(loads[2]->GetName(), "Load_3");
    EXPECT_EQ(loads[2]->ResNum, 3u);
    // Numbering restarts even though the earlier loads are still alive, so two resources can bear
    // the name Load_1 at once.
    net.ResetRun();
    EXPECT_EQ(cResCompound(load).GetName(), "Load_1");
}

TEST_F(Resources, AttributesAndSavedProperties)
{
    cResTypeCompound *truck = Compound("Truck", {"Weight", "Age", "Weight"});
    // Set before the resource is made, because BirthTime is taken from the clock at construction.
    net.SetTime(4.5);
    cResCompound r(truck);
    // Weight is declared twice but kept once, leaving Weight and Age.
    EXPECT_EQ(r.GetSavedProperties().size(), 2u);
    // Starts at -1 so that the 0 read for Weight is known to have been written by the call.
    double value = -1.0;
    EXPECT_TRUE(r.GetAttribute("Weight", value));
    EXPECT_EQ(value, 0.0);
    EXPECT_TRUE(r.GetAttribute("BirthTime", value));
    EXPECT_EQ(value, 4.5);
    EXPECT_TRUE(r.GetAttribute("ResNum", value));
    EXPECT_EQ(value, 1.0);
    EXPECT_FALSE(r.GetAttribute("Colour", value));
    EXPECT_TRUE(r.SetAttribute("Age", 3.0));
    // Age was declared for the type and can be set; TimeIn was not and is refused.
    EXPECT_FALSE(r.SetAttribute("TimeIn", 3.0));
    EXPECT_TRUE(r.GetAttribute("Age", value));
    EXPECT_EQ(value, 3.0);
}

TEST_F(Resources, DestroyedResourceLeavesTheRegistrationTables)
{
    cResTypeCompound *truck = Compound("Truck");
    auto r = std::make_unique<cResCompound>(truck);
    // Both tables hold plain pointers under the resource's name, so its destructor has to remove
    // the entries or they would dangle.
    net.CharResources()[r->GetName()] = r.get();
    truck->Instances()[r->GetName()] = r.get();
    r.reset();
    EXPECT_TRUE(net.CharResources().empty());
    EXPECT_TRUE(truck->Instances().empty());
}

TEST_F(Resources, RebindHoldersMovesEveryHolderToTheNewType)
{
    cResType *oldType = Generic("Old");
    cResType *newType = Generic("New");
    cNodeQueue &queue = Queue("Q", oldType);
    Fill(queue, 4.0);
    cNodeQueue &other = Queue("R", oldType);
    other.SetResType(newType); // moved on before the rebinding: it left Old's list
    oldType->RebindHolders(newType);
    EXPECT_EQ(queue.GetResType(), newType);
    // The 4 units of the old type are not carried over to the new one.
    EXPECT_EQ(queue.CurCount, 0.0);
    EXPECT_TRUE(oldType->GetHolders().empty());
    // R was already on this list and Q joins it, so each is listed once.
    EXPECT_EQ(newType->GetHolders().size(), 2u);
}

TEST_F(Resources, DestroyingATypeUnbindsItsHolders)
{
    cNodeQueue &queue = Queue("Q", Compound("Truck"));
    EXPECT_TRUE(net.RemoveResType("Truck"));
    // The queue outlives its type, so its pointer must be cleared when the type is destroyed.
    EXPECT_EQ(queue.GetResType(), nullptr);
}

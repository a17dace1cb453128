/*
 * Checks how elements come by their names and how a rename or removal carries through to the
 * tables that hold them. An unnamed element gets its kind's word and its serial plus one; the
 * serials come from one counter shared by the kinds, which the tests expect to start at zero. The
 * tests change elements and then look them up again, because an entry left under an old name shows
 * only in a lookup.
 */
#include "engine_fixture.h"

using Naming = EngineTest;

// Serial 0 gives Queue1, and the kinds share one sequence, so the second element is Combi2 and not
// Combi1.
TEST_F(Naming, DefaultNamesCountFromOneAcrossKinds)
{
    cNodeQueue &first = Make<cNodeQueue>();
    EXPECT_EQ(first.GetName(), "Queue1");
    EXPECT_EQ(first.GetSerial(), 0);
    EXPECT_EQ(Make<cNodeActCombi>().GetName(), "Combi2");
    EXPECT_EQ(Make<cNodeActNormal>().GetName(), "Normal3");
    EXPECT_EQ(Make<cNodeConsolidator>().GetName(), "Consolidator4");
    EXPECT_EQ(Make<cNodeAuxAssembler>().GetName(), "Assembler5");
    EXPECT_EQ(Make<cNodeAuxDisAssembler>().GetName(), "Disassembler6");
    EXPECT_EQ(Make<cNodeAuxFork>().GetName(), "Fork7");
    EXPECT_EQ(Make<cNodeAuxDynafork>().GetName(), "Dynafork8");
    EXPECT_EQ(Make<cLink>().GetName(), "Link9");
    // The counter holds the next serial to give: the nine elements took 0 to 8.
    EXPECT_EQ(cNetworkElement::GetSerialCounter(), 9);
}

TEST_F(Naming, TakenDefaultNameTakesFurtherSerials)
{
    // An element with a given name uses up a serial too.
    Make<cNodeQueue>("Queue2");            // serial 0
    Make<cNodeQueue>("Queue3");            // serial 1
    cNodeQueue &next = Make<cNodeQueue>(); // serial 2 proposes Queue3, refused
    EXPECT_EQ(next.GetName(), "Queue4");
    EXPECT_EQ(next.GetSerial(), 3);
}

TEST_F(Naming, RaisedSerialCounterNumbersAboveIt)
{
    cNetworkElement::SetSerialCounter(40);
    EXPECT_EQ(Make<cNodeActCombi>().GetName(), "Combi41");
}

TEST_F(Naming, RenameRules)
{
    cNodeQueue &queue = Make<cNodeQueue>();
    // Fifteen characters are the most a name may have. A letter comes first, then letters, digits
    // or underscores; bytes outside ASCII are refused.
    struct Case
    {
        const char *name;
        bool accepted;
    } cases[] = {
        {"abcdefghijklmno", true},
        {"abcdefghijklmnop", false},
        {"1abc", false},
        {"_abc", false},
        {"ab-c", false},
        {"", false},
        {"Z_9", true},
        {"a b", false},
        {"Ab\xc3\xa9", false},
    };
    // The cases share one queue, so a refusal must leave the last accepted name in place: "a b"
    // leaves Z_9.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = queue.GetName();
        EXPECT_EQ(queue.Rename(c.name), c.accepted);
        EXPECT_EQ(queue.GetName(), c.accepted ? std::string(c.name) : before);
        EXPECT_EQ(net.FindQueue(queue.GetName()), &queue);
    }
}

TEST_F(Naming, RenameMovesTheRegistryAndCombiTableEntries)
{
    cNodeActCombi &combi = Make<cNodeActCombi>("Load");
    ASSERT_TRUE(combi.Rename("Haul"));
    EXPECT_FALSE(net.HasElement("Load"));
    EXPECT_EQ(net.FindElement("Haul"), &combi);
    EXPECT_EQ(net.FindActivity("Haul"), &combi);
    // The Combi table has its own keys, so moving only the registry entry would leave Load behind
    // here.
    EXPECT_EQ(net.GetCombis().count("Load"), 0u);
    EXPECT_EQ(net.FindCombi("Haul"), &combi);
}

TEST_F(Naming, RenameToOwnNameSucceedsAndToAnotherElementsNameFails)
{
    cNodeQueue &a = Make<cNodeQueue>("A");
    cNodeQueue &b = Make<cNodeQueue>("B");
    EXPECT_TRUE(a.Rename("A"));
    EXPECT_FALSE(a.Rename("B"));
    EXPECT_EQ(a.GetName(), "A");
    EXPECT_EQ(net.FindQueue("A"), &a);
    EXPECT_EQ(net.FindQueue("B"), &b);
    EXPECT_EQ(net.GetElements().size(), 2u);
}

TEST_F(Naming, RenamingALinkMovesItsEntryInBothEndNodes)
{
    cResType *soil = Generic("Soil");
    cNodeQueue &pile = Queue("Pile", soil);
    cNodeActCombi &load = Make<cNodeActCombi>("Load");
    cLink &link = Connect(pile, load, "L1");
    ASSERT_TRUE(link.Rename("L2"));
    // Each end node keys the link by its name, so a rename has to replace the key in both.
    EXPECT_EQ(pile.GetOutLinks().count("L1"), 0u);
    EXPECT_EQ(pile.GetOutLinks().at("L2"), &link);
    EXPECT_EQ(load.GetInLinks().count("L1"), 0u);
    EXPECT_EQ(load.GetInLinks().at("L2"), &link);
}

TEST_F(Naming, LinkWithARefusedGivenNameTakesTheDefault)
{
    auto link = std::make_shared<cLink>("9bad");
    EXPECT_EQ(link->GetName(), "Link1");
}

TEST_F(Naming, PropertiesOfKindsWithoutThemRaiseCode3)
{
    for (cNetworkElement *element :
         {static_cast<cNetworkElement *>(&Make<cNodeAuxFork>()),
          static_cast<cNetworkElement *>(&Make<cNodeAuxDynafork>()),
          static_cast<cNetworkElement *>(&Make<cNodeAuxAssembler>()),
          static_cast<cNetworkElement *>(&Make<cNodeAuxDisAssembler>())}) {
        SCOPED_TRACE(element->GetName());
        try {
            element->GetProperty("CurCount");
            // Unlike FAIL, this does not leave the test, so the remaining kinds are still checked.
            ADD_FAILURE() << "no exception";
        } catch (const cException &e) {
            EXPECT_EQ(e.GetCode(), 3);
            EXPECT_EQ(e.GetMessage(), "");
            EXPECT_EQ(element->GetError().GetCode(), 3);
        }
    }
}

TEST_F(Naming, RemovingANodeDetachesItsLinks)
{
    cResType *soil = Generic("Soil");
    cNodeQueue &pile = Queue("Pile", soil);
    cNodeActCombi &load = Make<cNodeActCombi>("Load");
    cLink &link = Connect(pile, load, "L1");
    // The link outlives the node: it loses its successor but keeps Pile as predecessor.
    EXPECT_TRUE(net.RemoveElement("Load"));
    EXPECT_EQ(link.GetSuccessor(), nullptr);
    EXPECT_EQ(link.GetPredecessor(), &pile);
    EXPECT_EQ(link.GetKind(), cLink::KindEndMissing);
    EXPECT_EQ(net.FindCombi("Load"), nullptr);
    EXPECT_TRUE(net.RemoveElement("L1"));
    EXPECT_TRUE(pile.GetOutLinks().empty());
}

TEST_F(Naming, LookupsNeverInsert)
{
    // A lookup by the index operator of a map would add an empty entry, which the last check would
    // show.
    EXPECT_EQ(net.FindElement("Nothing"), nullptr);
    EXPECT_EQ(net.FindQueue("Nothing"), nullptr);
    EXPECT_EQ(net.FindLink("Nothing"), nullptr);
    EXPECT_TRUE(net.GetElements().empty());
}

TEST_F(Naming, IndexFindsEveryNameLengthAndNothingElse)
{
    // Names of every length from 1 to 15, some sharing long prefixes and suffixes.
    std::vector<std::string> names;
    for (int length = 1; length <= 15; ++length) {
        names.push_back(std::string(length, 'a'));
        names.push_back(std::string(length - 1, 'a') + "b");
        names.push_back("b" + std::string(length - 1, 'a'));
    }
    // Length 1 yields "b" twice, so the second one is skipped.
    for (const std::string &name : names)
        if (!net.HasElement(name))
            Make<cNodeQueue>(name);
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        ASSERT_NE(net.FindQueue(name), nullptr);
        EXPECT_EQ(net.FindQueue(name)->GetName(), name);
    }
    EXPECT_EQ(net.FindQueue(std::string(16, 'a')), nullptr);
    EXPECT_EQ(net.FindQueue("abab"), nullptr);
    EXPECT_EQ(net.FindQueue(""), nullptr);
    // The view is five characters long with a zero byte at the end. It must not match "aaaa",
    // which is in the index, so the length has to count as well as the letters.
    EXPECT_EQ(net.FindQueue(std::string_view("aaaa\0", 5)), nullptr);
}

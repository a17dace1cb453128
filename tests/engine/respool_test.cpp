#include "engine/cFreeList.h"
#include "engine/cReleasers.h"
#include "engine/cRes.h"
#include "engine/cResType.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>

namespace {
// The pool must keep exactly the order of a multimap on the types' making order (equal types in
// insertion order), small and large: a draw in the order of declaration appends, and nothing
// about the pool depends on where a type happens to lie in memory.
struct tMadeBefore
{
    bool operator()(const cResType *a, const cResType *b) const
    {
        return a->Serial() < b->Serial();
    }
};

void CompareWithMultimap(int types, int steps)
{
    std::vector<std::unique_ptr<cResTypeGen>> made;
    for (int i = 0; i < types; ++i)
        made.push_back(std::make_unique<cResTypeGen>("T" + std::to_string(i)));
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, types - 1);
    std::uniform_int_distribution<int> action(0, 3);
    tResPool pool;
    std::multimap<const cResType *, const cRes *, tMadeBefore> reference;
    for (int step = 0; step < steps; ++step) {
        cResTypeGen *type = made[std::size_t(pick(random))].get();
        if (action(random) != 0) {
            auto r = std::make_unique<cResGen>(type, double(step));
            reference.emplace(type, r.get());
            pool.emplace(type, std::move(r));
        } else if (auto it = pool.find(type); it != pool.end()) {
            ASSERT_EQ(it->second.get(), reference.find(type)->second);
            reference.erase(reference.find(type));
            pool.erase(it);
        }
        ASSERT_EQ(pool.count(type), reference.count(type));
        auto [first, last] = pool.equal_range(type);
        auto [rfirst, rlast] = reference.equal_range(type);
        ASSERT_EQ(last - first, std::distance(rfirst, rlast));
    }
    ASSERT_EQ(pool.size(), reference.size());
    auto expected = reference.begin();
    for (const auto &[type, r] : pool) {
        ASSERT_EQ(type, expected->first);
        ASSERT_EQ(r.get(), expected->second);
        ++expected;
    }
}
} // namespace

TEST(ResPool, KeepsTheOrderOfAMultimap)
{
    CompareWithMultimap(3, 2000);  // walked
    CompareWithMultimap(40, 5000); // halved
}

TEST(ResPool, TypesAreOrderedAsTheyWereMade)
{
    std::vector<std::unique_ptr<cResTypeGen>> made;
    for (int i = 0; i < 24; ++i)
        made.push_back(std::make_unique<cResTypeGen>("T" + std::to_string(i)));
    for (std::size_t i = 1; i < made.size(); ++i)
        ASSERT_LT(made[i - 1]->Serial(), made[i]->Serial());
    // Made where a destroyed type lay, a type still goes after every other.
    made.front() = std::make_unique<cResTypeGen>("again");
    EXPECT_GT(made.front()->Serial(), made.back()->Serial());
}

// The pool's own generic operations against the plain ones they stand in for: a merge or insert
// of a generic amount against AddPool of a one-entry pool (find, then insert after the
// entries of the type), and the generic release against RemoveResource of a new amount. Both
// pools must hold the same entries in the same order after every step.
TEST(ResPool, GenericAddAndGiveMatchThePlainOperations)
{
    std::vector<std::unique_ptr<cResType>> types;
    for (int i = 0; i < 4; ++i)
        types.push_back(std::make_unique<cResTypeGen>("G" + std::to_string(i)));
    for (int i = 0; i < 2; ++i)
        types.push_back(std::make_unique<cResTypeCompound>("C" + std::to_string(i)));
    const double amounts[] = {0.0, 0.5, 1.0, 2.0, -1.0};
    std::mt19937 random(11);
    std::uniform_int_distribution<std::size_t> pickType(0, types.size() - 1);
    std::uniform_int_distribution<std::size_t> pickAmount(0, std::size(amounts) - 1);
    std::uniform_int_distribution<int> action(0, 2);
    cReleasers fast;
    cReleasers plain;
    auto describe = [](const cReleasers &pool) {
        std::vector<std::pair<const cResType *, double>> entries;
        for (const auto &[type, r] : pool.GetPool()) {
            EXPECT_EQ(type, r->GetType());
            entries.emplace_back(type, r->GetAmount());
        }
        return entries;
    };
    for (int step = 0; step < 4000; ++step) {
        cResType *type = types[pickType(random)].get();
        const double amount = amounts[pickAmount(random)];
        if (!type->IsGeneric()) {
            auto *compound = static_cast<cResTypeCompound *>(type);
            fast.AddResource(std::make_unique<cResCompound>(compound));
            tResPool one;
            one.emplace(type, std::make_unique<cResCompound>(compound));
            plain.AddPool(std::move(one));
        } else if (action(random) == 0) {
            fast.AddResource(std::make_unique<cResGen>(type, amount));
            tResPool one;
            one.emplace(type, std::make_unique<cResGen>(type, amount));
            plain.AddPool(std::move(one));
        } else {
            const tResPtr given = fast.GiveAmount(type, amount);
            auto removed = std::make_unique<cResGen>(type, amount);
            plain.RemoveResource(removed.get());
            ASSERT_EQ(given->GetType(), type);
            ASSERT_EQ(given->GetAmount(), amount);
        }
        ASSERT_EQ(describe(fast), describe(plain)) << "step " << step;
    }
    EXPECT_GT(fast.GetPool().size(), 4u); // both kinds of entry were in play
}

// What a draw gives, added to a pool, against the list of one the plain path made: merged into
// an entry of the type, placed before, between and after other types, and a characterized draw
// (every resource its own entry). The draw as a list holds the same resources in the same order.
TEST(ResPool, ADrawJoinsAPoolAsItsListWould)
{
    std::vector<std::unique_ptr<cResType>> types;
    for (int i = 0; i < 4; ++i)
        types.push_back(std::make_unique<cResTypeGen>("G" + std::to_string(i)));
    auto *compound = new cResTypeCompound("C");
    types.emplace_back(compound);
    auto describe = [](const cReleasers &pool) {
        std::vector<std::pair<const cResType *, double>> entries;
        for (const auto &[type, r] : pool.GetPool())
            entries.emplace_back(type, r->GetAmount());
        return entries;
    };
    std::mt19937 random(5);
    std::uniform_int_distribution<std::size_t> pickType(0, types.size() - 1);
    cReleasers fast;
    cReleasers plain;
    for (int step = 0; step < 400; ++step) {
        cResType *type = types[pickType(random)].get();
        if (type->IsGeneric()) {
            const double amount = 1.0 + step % 3;
            fast.AddResources(cDrawn(std::make_unique<cResGen>(type, amount)));
            tResList one;
            one.push_back(std::make_unique<cResGen>(type, amount));
            plain.AddResources(std::move(one));
        } else {
            tResList two;
            for (int i = 0; i < 2; ++i)
                two.push_back(std::make_unique<cResCompound>(compound));
            fast.AddResources(cDrawn(std::move(two)));
            tResList same;
            for (int i = 0; i < 2; ++i)
                same.push_back(std::make_unique<cResCompound>(compound));
            plain.AddResources(std::move(same));
        }
        ASSERT_EQ(describe(fast), describe(plain)) << "step " << step;
        if (step % 7 == 6) { // emptied now and then, so that new entries meet every neighbour
            fast.Clear();
            plain.Clear();
        }
    }

    auto *amount = new cResGen(types[0].get(), 2.0);
    cDrawn generic{tResPtr(amount)};
    EXPECT_EQ(generic.size(), 1u);
    tResList asList = std::move(generic);
    ASSERT_EQ(asList.size(), 1u);
    EXPECT_EQ(asList[0].get(), amount);
    EXPECT_TRUE(cDrawn().empty());
    EXPECT_TRUE(tResList(cDrawn()).empty());
}

// Blocks carved past a chunk's end come from the next chunk: every one aligned, none
// overlapping another, each handed back last first.
TEST(FreeList, ManyBlocksAreAlignedAndApart)
{
    using tList = cFreeList<48, 16>;
    std::vector<char *> blocks;
    for (int i = 0; i < 5000; ++i) { // several chunks of 64 KiB
        auto *block = static_cast<char *>(tList::Take());
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
        std::memset(block, i & 0xff, 48);
        blocks.push_back(block);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i)
        ASSERT_EQ(static_cast<unsigned char>(blocks[i][47]), i & 0xff) << i;
    for (char *block : blocks)
        tList::Give(block);
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        ASSERT_EQ(tList::Take(), *it);
    for (char *block : blocks)
        tList::Give(block);
}

// Each thread has its own list: it hands back what was given on it, the last block first,
// whichever thread took the block, and frees what it holds when the thread ends (the
// sanitizer build reports the blocks as leaked otherwise).
TEST(FreeList, EachThreadReusesAndFreesItsOwnBlocks)
{
    using tList = cFreeList<40, 8>;
    void *fromMain = tList::Take();
    std::thread([fromMain] {
        void *own = tList::Take();
        tList::Give(own);
        tList::Give(fromMain);
        EXPECT_EQ(tList::Take(), fromMain);
        EXPECT_EQ(tList::Take(), own);
        tList::Give(own);
        tList::Give(fromMain);
    }).join();
    void *block = tList::Take();
    tList::Give(block);
    EXPECT_EQ(tList::Take(), block);
    tList::Give(block);
}

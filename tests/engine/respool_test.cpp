#include "engine/cRes.h"
#include "engine/cResType.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {
// The pool must keep exactly the order of a multimap on the type (equal types in insertion
// order), small and large, so that every walk over a pool sees what it saw before.
void CompareWithMultimap(int types, int steps)
{
    std::vector<std::unique_ptr<cResTypeGen>> made;
    for (int i = 0; i < types; ++i)
        made.push_back(std::make_unique<cResTypeGen>("T" + std::to_string(i)));
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, types - 1);
    std::uniform_int_distribution<int> action(0, 3);
    tResPool pool;
    std::multimap<const cResType *, const cRes *> reference;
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

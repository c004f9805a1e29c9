// The renderer's bounded caches: the least recently used entries go first, by count and by cost.
#include <gtest/gtest.h>

#include "engine/backend/sdl/lru_cache.h"

namespace {

TEST(LruCache, EvictsTheLeastRecentlyUsedBeyondTheCount) {
    eng::LruCache<int, int> c(2, 1000);
    c.put(1, 10, 1);
    c.put(2, 20, 1);
    ASSERT_NE(c.find(1), nullptr);  // 1 is now more recent than 2
    c.put(3, 30, 1);
    EXPECT_NE(c.find(1), nullptr);
    EXPECT_EQ(c.find(2), nullptr);
    EXPECT_EQ(*c.find(3), 30);
}

TEST(LruCache, EvictsByCostButKeepsTheNewestEvenWhenItAloneIsTooBig) {
    eng::LruCache<int, int> c(100, 10);
    c.put(1, 1, 4);
    c.put(2, 2, 4);
    c.put(3, 3, 4);  // 12 > 10: entry 1 goes
    EXPECT_EQ(c.find(1), nullptr);
    EXPECT_EQ(c.cost(), 8u);
    c.put(4, 4, 50);
    EXPECT_EQ(c.size(), 1u);
    EXPECT_EQ(*c.find(4), 4);
}

TEST(LruCache, ReplacingAKeyReplacesItsCost) {
    eng::LruCache<int, int> c(100, 100);
    c.put(1, 1, 30);
    c.put(1, 2, 5);
    EXPECT_EQ(c.size(), 1u);
    EXPECT_EQ(c.cost(), 5u);
    EXPECT_EQ(*c.find(1), 2);
}

}  // namespace

// Callbacks compare by (object, method); chains run over a snapshot and remove the last match.
#include <gtest/gtest.h>

#include "engine/core/callback.h"

namespace {

struct Counter {
    int hits = 0;
    void hit() { ++hits; }
    void other() {}
};

TEST(CallbackTest, MemberCallbacksCompareByObjectAndMethod) {
    Counter a, b;
    auto a1 = eng::Callback<>::member(&a, &Counter::hit);
    EXPECT_EQ(a1, eng::Callback<>::member(&a, &Counter::hit));
    EXPECT_FALSE(a1 == eng::Callback<>::member(&b, &Counter::hit));
    EXPECT_FALSE(a1 == eng::Callback<>::member(&a, &Counter::other));
    eng::Callback<> l1([] {}), l2([] {});
    EXPECT_FALSE(l1 == l2);
    auto copy = l1;  // NOLINT(performance-unnecessary-copy-initialization): the copy is tested
    EXPECT_EQ(copy, l1);
}

TEST(CallbackTest, RemoveTakesTheLastOccurrence) {
    Counter a;
    std::vector<int> order;
    eng::CallbackChain<> chain;
    chain.add([&] { order.push_back(1); });
    chain.add(eng::Callback<>::member(&a, &Counter::hit));
    chain.add([&] { order.push_back(3); });
    chain.add(eng::Callback<>::member(&a, &Counter::hit));
    EXPECT_TRUE(chain.removeLast(eng::Callback<>::member(&a, &Counter::hit)));
    chain.invoke();
    EXPECT_EQ(a.hits, 1);
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    EXPECT_TRUE(chain.removeLast(eng::Callback<>::member(&a, &Counter::hit)));
    EXPECT_FALSE(chain.removeLast(eng::Callback<>::member(&a, &Counter::hit)));
    EXPECT_EQ(chain.size(), 2u);
}

TEST(CallbackTest, PassRunsOverSnapshot) {
    eng::CallbackChain<> chain;
    int selfRuns = 0, addedRuns = 0;
    eng::Callback<> self;
    self = eng::Callback<>([&] {
        ++selfRuns;
        chain.removeLast(self);
        chain.add([&] { ++addedRuns; });
    });
    chain.add(self);
    chain.invoke();
    EXPECT_EQ(selfRuns, 1);   // still called in the pass that removed it
    EXPECT_EQ(addedRuns, 0);  // added during the pass: from the next pass on
    chain.invoke();
    EXPECT_EQ(selfRuns, 1);
    EXPECT_EQ(addedRuns, 1);
}

}  // namespace

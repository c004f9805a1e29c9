// Singletons, the frame hub and the event centre.
#include <gtest/gtest.h>

#include "frame/mono.h"
#include "frame/事件.h"
#include "frame/继承单例.h"
#include "support/engine_fixture.h"

namespace {

class FrameTest : public testsupport::EngineTest {};

// The constructor counts itself, so a second construction would show even if the addresses
// matched. The count is static and is not tied to any instance, which is why the test zeroes it
// before the first access.
struct 计数 : 普通单例<计数> {
    static inline int 构造次数 = 0;
    计数() { ++构造次数; }
};

struct 组件单例 : 继承单例<组件单例> {
    static constexpr const char* 类名 = "组件单例";
};

TEST_F(FrameTest, PlainSingletonIsMadeOnFirstAccessOnly) {
    计数::构造次数 = 0;
    EXPECT_FALSE(计数::已创建());
    auto* a = &计数::单例();
    auto* b = &计数::单例();
    EXPECT_EQ(a, b);
    EXPECT_EQ(计数::构造次数, 1);
    单例重置::全部重置();
    EXPECT_FALSE(计数::已创建());
}

TEST_F(FrameTest, ComponentSingletonIsRemadeAfterItsObjectIsDestroyed) {
    auto* first = &组件单例::单例();
    EXPECT_EQ(&组件单例::单例(), first);
    eng::GameObject* obj = first->gameObject();
    EXPECT_EQ(obj->name(), "组件单例");
    EXPECT_TRUE(obj->keepAcrossLoads());
    // Destruction completes at the end of the frame, so obj is still allocated while the next
    // lines compare against it, and the new object cannot have been given the same address.
    obj->destroy();
    auto* second = &组件单例::单例();  // a dying object counts as gone
    EXPECT_NE(second->gameObject(), obj);
    EXPECT_EQ(second->gameObject()->name(), "组件单例");
    // Finishes off the first object. The singleton must go on pointing at the second one
    // afterwards, not be cleared by the late end of its predecessor.
    e().frame();
    EXPECT_EQ(&组件单例::单例(), second);
}

TEST_F(FrameTest, HubRunsCallbacksInOrderAndRemovesLastOccurrence) {
    std::vector<int> calls;
    struct 目标 {
        std::vector<int>* calls;
        void a() { calls->push_back(1); }
        void b() { calls->push_back(2); }
    } t{&calls};
    auto a = eng::Callback<>::member(&t, &目标::a);
    auto b = eng::Callback<>::member(&t, &目标::b);
    auto& hub = monom::单例();
    EXPECT_EQ(hub.mono->gameObject()->name(), "mono");
    e().frame();  // nothing registered: nothing runs
    hub.添加更新事件(a);
    hub.添加更新事件(b);
    hub.添加更新事件(a);
    // The list is a, b, a here. Taking out the last a leaves a, b; the next removal leaves b;
    // adding a again gives b, a, which is why the frame records 2 and then 1. Removing the first
    // occurrence instead would leave b, a at this step.
    hub.移除更新事件(a);
    // A callback built anew from the same object and method compares equal to the registered one,
    // so callers need not keep the original in order to remove it.
    hub.移除更新事件(eng::Callback<>::member(&t, &目标::a));
    hub.添加更新事件(a);
    e().frame();
    EXPECT_EQ(calls, (std::vector<int>{2, 1}));
    EXPECT_TRUE(hub.mono->gameObject()->keepAcrossLoads());
}

TEST_F(FrameTest, HubCallbackRemovingItselfRunsThisPassNotTheNext) {
    int runs = 0;
    // Declared before it is assigned because the lambda captures the variable by reference: by the
    // time it runs, self holds the very callback that was registered. A capture by value would
    // copy it while still empty.
    eng::Callback<> self;
    self = eng::Callback<>([&] {
        ++runs;
        monom::单例().移除更新事件(self);
    });
    monom::单例().添加更新事件(self);
    e().runFrames(3);
    EXPECT_EQ(runs, 1);
}

TEST_F(FrameTest, FailingHubCallbackEndsOnlyThatPass) {
    // One counter stands on each side of the throwing callback. Over two frames the earlier one
    // runs twice and the later one never, and the thrower stays registered, so it is logged twice.
    int before = 0, after = 0;
    monom::单例().添加更新事件([&] { ++before; });
    monom::单例().添加更新事件([&] { throw std::runtime_error("x"); });
    monom::单例().添加更新事件([&] { ++after; });
    e().runFrames(2);
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(logCount("frame callback failed"), 2);
}

TEST_F(FrameTest, EventCentreEntriesAndListeners) {
    auto& c = 事件::单例();
    int a = 0, b = 0;
    eng::Callback<> A([&] { ++a; }), B([&] { ++b; });

    c.触发事件("更新广告播放次数");
    EXPECT_TRUE(c.事件字典.empty());  // firing never creates an entry

    c.添加监听事件("x", A);
    c.添加唯一监听事件("x", B);  // the name has an entry: ignored
    // A is now in the chain twice, so one firing adds 2, and each removal below takes out a single
    // occurrence: a goes from 2 to 3 and then stays.
    c.添加监听事件("x", A);
    c.触发事件("x");
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 0);
    c.移除监听事件("x", A);
    c.触发事件("x");
    EXPECT_EQ(a, 3);
    c.移除监听事件("x", A);
    c.触发事件("x");
    EXPECT_EQ(a, 3);
    EXPECT_EQ(c.事件字典.count("x"), 1u);  // the entry stays with an empty chain

    c.移除唯一监听事件("x");
    c.添加监听事件("x", B);
    c.触发事件("x");
    EXPECT_EQ(b, 1);

    c.清空事件中心();
    c.触发事件("x");
    EXPECT_EQ(b, 1);
    EXPECT_TRUE(c.事件字典.empty());
}

TEST_F(FrameTest, EventWithArgumentAndKindMismatch) {
    auto& c = 事件::单例();
    std::vector<int> keys;
    int plain = 0;
    c.添加监听事件<int>("按下", eng::Callback<int>([&](int k) { keys.push_back(k); }));
    c.触发事件<int>("按下", 65);
    EXPECT_EQ(keys, std::vector<int>{65});
    // Calls of another kind leave the entry and its listener as they were.
    c.添加监听事件("按下", eng::Callback<>([&] { ++plain; }));
    c.触发事件("按下");
    c.触发事件<float>("按下", 1.5f);
    c.触发事件<int>("按下", 66);
    EXPECT_EQ(keys, (std::vector<int>{65, 66}));
    EXPECT_EQ(plain, 0);
    // One line for each mismatch: adding a listener without an argument, firing without one, and
    // firing with a float. The 66 that arrives after them shows that the int listener survived.
    EXPECT_EQ(logCount("another argument kind"), 3);
}

TEST_F(FrameTest, ListenerRemovingItselfDuringFiring) {
    auto& c = 事件::单例();
    int runs = 0;
    eng::Callback<> self;
    self = eng::Callback<>([&] {
        ++runs;
        事件::单例().移除监听事件("e", self);
    });
    c.添加监听事件("e", self);
    // The listener leaves the chain while that chain is being called. The first firing must finish
    // normally and the second must find nobody to call.
    c.触发事件("e");
    c.触发事件("e");
    EXPECT_EQ(runs, 1);
}

}  // namespace

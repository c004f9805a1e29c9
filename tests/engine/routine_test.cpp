// Routines: first step inside the start call, waits on the virtual clock, due times that never
// drift, and routines that end with their component.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/backend/headless/headless_platform.h"
#include "engine/loop/routine.h"
#include "support/engine_fixture.h"

namespace {

using testsupport::EngineTest;

struct Host : eng::Component {};

class RoutineTest : public EngineTest {
  protected:
    Host* host() {
        if (!host_) host_ = world().create("host")->addComponent<Host>();
        return host_;
    }
    Host* host_ = nullptr;
};

eng::Routine steps(std::vector<std::string>& log, double wait) {
    log.push_back("first");
    co_await eng::waitSeconds(wait);
    log.push_back("second");
    co_await eng::nextFrame();
    log.push_back("third");
}

TEST_F(RoutineTest, FirstStepRunsInsideStartAndLaterStepsInLaterFrames) {
    std::vector<std::string> log;
    e().frame();  // t = 0
    host()->startRoutine(steps(log, 0));
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    e().frame();  // a zero wait still resumes in a later frame
    EXPECT_EQ(log.size(), 2u);
    e().frame();
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(e().routines().count(), 0u);
}

TEST_F(RoutineTest, WaitResumesOnFirstFrameAtOrAfterDueTime) {
    std::vector<std::string> log;
    e().frame();
    host()->startRoutine(steps(log, 0.5));
    // 1/60 s frames: 0.5 s is frame 30 exactly.
    for (int i = 1; i < 30; ++i) {
        e().frame();
        ASSERT_EQ(log.size(), 1u) << "resumed early at frame " << i;
    }
    e().frame();
    EXPECT_EQ(log.size(), 2u);
    EXPECT_NEAR(e().time(), 0.5, 1e-9);
}

// Records the due time of each step and the frame time at which it ran.
eng::Routine metronome(eng::Engine& e, int beats, double interval, std::vector<double>& due,
                       std::vector<double>& ran) {
    for (int i = 0; i < beats; ++i) {
        due.push_back(e.audioTime());
        ran.push_back(e.time());
        co_await eng::waitSeconds(interval);
    }
}

TEST_F(RoutineTest, DueTimesStayOnTheGridWhateverTheFrameLengths) {
    engine.reset();
    单例重置::全部重置();
    eng::EngineConfig c;
    c.platform = std::make_unique<eng::HeadlessPlatform>();
    c.clock = std::make_unique<eng::VirtualClock>(0.010, 0.040, 7);
    c.quietLog = true;
    engine = std::make_unique<eng::Engine>(std::move(c));
    host_ = nullptr;
    std::vector<double> due, ran;
    e().frame();
    double t0 = e().time();
    host()->startRoutine(metronome(e(), 16, 0.23, due, ran));
    e().runFor(16 * 0.23 + 0.1);
    ASSERT_EQ(due.size(), 16u);
    bool anyLate = false;
    for (size_t i = 0; i < due.size(); ++i) {
        EXPECT_NEAR(due[i], t0 + 0.23 * static_cast<double>(i), 1e-9) << "beat " << i;
        EXPECT_GE(ran[i] + 1e-9, due[i]);
        EXPECT_LT(ran[i], due[i] + 0.040 + 1e-9);
        anyLate = anyLate || ran[i] > due[i] + 1e-6;
    }
    EXPECT_TRUE(anyLate) << "random frames should make some steps run late";
}

eng::Routine child(eng::Engine& e, double& childDue) {
    childDue = e.audioTime();
    co_return;
}

eng::Routine parent(eng::Engine& e, Host* host, double& childDue) {
    co_await eng::waitSeconds(0.1);
    host->startRoutine(child(e, childDue));
}

TEST_F(RoutineTest, RoutineStartedFromRoutineInheritsDueTime) {
    engine.reset();
    单例重置::全部重置();
    eng::EngineConfig c;
    c.platform = std::make_unique<eng::HeadlessPlatform>();
    c.clock = std::make_unique<eng::VirtualClock>(0.034);  // 0.1 s falls between frames
    c.quietLog = true;
    engine = std::make_unique<eng::Engine>(std::move(c));
    host_ = nullptr;
    double childDue = -1;
    e().frame();
    host()->startRoutine(parent(e(), host(), childDue));
    e().runFor(0.2);
    EXPECT_NEAR(childDue, 0.1, 1e-9);
}

eng::Routine forever(int& ticks) {
    for (;;) {
        ++ticks;
        co_await eng::nextFrame();
    }
}

TEST_F(RoutineTest, DestroyedOwnerNeverResumesItsRoutines) {
    int ticks = 0;
    e().frame();
    host()->startRoutine(forever(ticks));
    e().frame();
    EXPECT_EQ(ticks, 2);
    host()->gameObject()->destroy();
    e().frame();  // stopped at the destroy call, before this frame's pass
    e().frame();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(e().routines().count(), 0u);
}

eng::Routine selfDestroying(Host* host, int& after) {
    host->gameObject()->destroy();
    co_await eng::nextFrame();
    ++after;
}

TEST_F(RoutineTest, RoutineDestroyingItsOwnObjectEndsCleanly) {
    int after = 0;
    e().frame();
    host()->startRoutine(selfDestroying(host(), after));
    e().runFrames(3);
    EXPECT_EQ(after, 0);
}

eng::Routine throwing() {
    co_await eng::nextFrame();
    throw std::runtime_error("boom");
}

TEST_F(RoutineTest, FailingRoutineIsLoggedAndEnds) {
    e().frame();
    host()->startRoutine(throwing());
    e().runFrames(2);
    EXPECT_EQ(logCount("routine failed: boom"), 1);
    EXPECT_EQ(e().routines().count(), 0u);
}

// What a window at rest sleeps until: the earliest routine's due time or a requested frame,
// now while anything waits for the next frame, nothing at all when nothing waits.
TEST_F(RoutineTest, TheNextFrameIsDueWhenTheEarliestRoutineOrRequestIs) {
    const double inf = std::numeric_limits<double>::infinity();
    e().frame();  // t = 0
    EXPECT_EQ(e().nextFrameDue(), inf) << "nothing waits";
    std::vector<std::string> log;
    host()->startRoutine(steps(log, 2));
    EXPECT_DOUBLE_EQ(e().nextFrameDue(), 2);
    e().requestFrameAt(0.5);
    EXPECT_DOUBLE_EQ(e().nextFrameDue(), 0.5);
    e().frame();  // a request holds for the frame it is made in
    EXPECT_DOUBLE_EQ(e().nextFrameDue(), 2);
    while (log.size() < 2 && e().time() < 3)
        e().frame();
    EXPECT_NEAR(e().time(), 2, 1e-6) << "resumed in the frame at its due time";
    EXPECT_DOUBLE_EQ(e().nextFrameDue(), e().time()) << "a routine waits for the next frame";
    e().frame();
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(e().nextFrameDue(), inf);
}

}  // namespace

// The beat clock: a routine that waits for beat after beat resumes with its due time on the grid
// (start + i x interval) under frames of 10 to 40 ms, and a beat already past is waited for
// only until the next frame.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/backend/headless/headless_platform.h"
#include "engine/scene/component.h"
#include "services/节拍钟.h"
#include "support/engine_fixture.h"

namespace {

struct Beats : eng::Component {
    std::vector<double> due, frame;
    eng::Routine run(double interval, int n) {
        const 节拍钟 clock = 节拍钟::从现在(interval);
        for (int i = 0; i < n; ++i) {
            due.push_back(engine().audioTime() - clock.起点);
            frame.push_back(engine().time() - clock.起点);
            co_await clock.等到(i + 1);
        }
    }
};

class BeatClockTest : public testsupport::EngineTest {};

TEST_F(BeatClockTest, BeatsStayOnTheGridUnderUnevenFrames) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        eng::EngineConfig c;
        c.platform = std::make_unique<eng::HeadlessPlatform>();
        c.clock = std::make_unique<eng::VirtualClock>(0.010, 0.040, seed);
        c.assetRoots = {scratchAssets};
        engine.reset();
        engine = std::make_unique<eng::Engine>(std::move(c));
        e().frame();
        auto* b = world().create("节拍")->addComponent<Beats>();
        b->startRoutine(b->run(0.23, 32));
        e().runFor(8.0);
        ASSERT_EQ(b->due.size(), 32u);
        for (size_t i = 0; i < b->due.size(); ++i) {
            EXPECT_NEAR(b->due[i], 0.23 * double(i), 1e-9) << "beat " << i;
            // The frame that resumed it is never early and at most one frame late.
            EXPECT_GE(b->frame[i] + 1e-9, b->due[i]);
            EXPECT_LT(b->frame[i] - b->due[i], 0.040 + 1e-9);
        }
    }
}

}  // namespace

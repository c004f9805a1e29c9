// Rewarded videos on the engine's clock: the reward of a video closed in one frame is paid in the
// next frame exactly, whatever the frame durations and the machine's load; loads and countdowns
// follow virtual time; and nothing the SDK has sent is lost when the engine goes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <optional>

#include "ads_fixture.h"
#include "engine/loop/click.h"
#include "support/busy_threads.h"

namespace {

struct FrameSetting {
    const char* what;
    double step, stepMax;  // seconds; stepMax above step: drawn from the range
};
const FrameSetting kFrameSettings[] = {
    {"60 Hz", 1.0 / 60.0, 0},      {"2 ms", 0.002, 0},
    {"250 ms", 0.25, 0},           {"5 to 40 ms", 0.005, 0.040},
    {"1 to 300 ms", 0.001, 0.300},
};

class AdsTimingTest : public AdsTest {
  protected:
    void use(const FrameSetting& f) {
        frameStep = f.step;
        frameStepMax = f.stepMax;
    }
    int thanks() { return logCount("十分感谢"); }
    std::string countdownText() {
        auto* c = find(sim()->videoScreen(), "倒计时");
        return c ? c->getComponent<eng::Text>()->text : "(no countdown)";
    }
};

// The home screen's "支持一下作者" watched and closed `videos` times; each close must be paid in
// the frame after it, not in its own and not later.
TEST_F(AdsTimingTest, RewardIsPaidExactlyOneFrameAfterTheClose) {
    setEnv("TINGLI_ADS_SIM_LOAD_SECONDS", "1");
    setEnv("TINGLI_ADS_SIM_COUNTDOWN_SECONDS", "2");
    for (bool busy : {false, true}) {
        for (const auto& f : kFrameSettings) {
            SCOPED_TRACE(std::string(f.what) + (busy ? ", every core busy" : ", idle"));
            std::optional<BusyThreads> load;
            if (busy) load.emplace();
            use(f);
            start();
            // The count is kept in the data folder across the cases; the events are counted on.
            const int countBefore = playCount(), eventsBefore = countEvents;
            for (int video = 1; video <= 3; ++video) {
                SCOPED_TRACE("video " + std::to_string(video));
                waitUntilReady();
                click(homeButton("支持一下作者"));
                ASSERT_NE(sim()->videoScreen(), nullptr) << logText();
                // The first video is closed as soon as its caption shows the reward (the reward
                // event itself is then still on its way), the others some frames later.
                while (countdownText() != "已获得奖励")
                    e().frame();
                e().runFrames(video == 1 ? 0 : video * 3);
                int paidBefore = thanks();
                click(closeButton());
                const uint64_t closeFrame = e().frameCount();
                EXPECT_EQ(thanks(), paidBefore) << "paid in the close's own frame";
                EXPECT_EQ(playCount(), countBefore + video - 1);
                e().frame();
                EXPECT_EQ(e().frameCount(), closeFrame + 1);
                EXPECT_EQ(thanks(), paidBefore + 1) << logText();
                EXPECT_EQ(playCount(), countBefore + video);
                EXPECT_EQ(countEvents, eventsBefore + video);
            }
            e().runFrames(10);
            EXPECT_EQ(thanks(), 3) << "paid again";
        }
    }
}

TEST_F(AdsTimingTest, LoadAndCountdownFollowVirtualTime) {
    // Defaults: a load takes 3 s, a video's reward comes after 5 s.
    for (const auto& f : kFrameSettings) {
        SCOPED_TRACE(f.what);
        use(f);
        start();
        // The load began with the SDK, before the first frame (at 0 s).
        while (e().time() < 3.0 - 1e-9) {
            ASSERT_FALSE(Ads::instance->IsReady()) << "ready at " << e().time() << " s";
            e().frame();
        }
        EXPECT_TRUE(Ads::instance->IsReady()) << "not ready at " << e().time() << " s";

        PlayCallbacks calls;
        calls.play();
        ASSERT_NE(sim()->videoScreen(), nullptr);
        const double shown = e().time();
        for (;;) {
            double left = shown + 5.0 - e().time();
            if (left <= 1e-9) break;
            std::string expected =
                std::to_string(static_cast<int>(std::ceil(left - 1e-9))) + " 秒后获得奖励";
            ASSERT_EQ(countdownText(), expected) << left << " s left";
            ASSERT_FALSE(Ads::canReward()) << left << " s left";
            e().frame();
        }
        EXPECT_EQ(countdownText(), "已获得奖励");
        EXPECT_FALSE(Ads::canReward()) << "delivered in the frame that sent it";
        e().frame();
        EXPECT_TRUE(Ads::canReward()) << "the reward event is not delivered in the next frame";
        EXPECT_EQ(calls.success, 0);
    }
}

// What the log received, kept beyond the engine that wrote it.
struct Heard {
    std::mutex m;
    std::vector<std::string> lines;
    int count(const std::string& fragment) {
        std::lock_guard lock(m);
        int n = 0;
        for (auto& l : lines)
            if (l.find(fragment) != std::string::npos) ++n;
        return n;
    }
};

TEST_F(AdsTimingTest, NothingSentIsLostAtShutdown) {
    setEnv("TINGLI_ADS_SIM_LOAD_SECONDS", "1");
    struct Case {
        const char* what;
        bool lastStep;  // the program's last step runs before the engine goes
    };
    for (const Case c : {Case{"the engine goes", false}, Case{"the program's last step", true}}) {
        SCOPED_TRACE(c.what);
        auto heard = std::make_shared<Heard>();
        start([&] {
            e().log().addSink([heard](eng::LogLevel, std::string_view line) {
                std::lock_guard lock(heard->m);
                heard->lines.emplace_back(line);
            });
        });
        waitUntilReady();
        click(homeButton("支持一下作者"));
        watchToTheEnd();
        // Two taps on the video and the close, all in the very last frame: none of them has
        // been delivered when the program ends.
        eng::GameObject* video = sim()->videoScreen();
        ASSERT_TRUE(eng::queueClick(e(), *video));
        ASSERT_TRUE(eng::queueClick(e(), *video));
        click(closeButton());
        ASSERT_EQ(sim()->videoScreen(), nullptr) << "the close was not clicked";
        ASSERT_EQ(heard->count("Developer callback onAdClick :"), 0) << logText();
        ASSERT_EQ(heard->count("Developer onAdVideoClosedEvent"), 0) << logText();

        if (c.lastStep) {
            Ads::退出前结清();
            EXPECT_EQ(heard->count("Developer callback onAdClick :"), 2);
            EXPECT_EQ(heard->count("Developer onAdVideoClosedEvent"), 1);
            EXPECT_EQ(heard->count("广告回调：首页::感谢"), 1);
            EXPECT_EQ(heard->count("十分感谢"), 1);
            EXPECT_EQ(playCount(), 1);
            EXPECT_EQ(countEvents, 1);
            Ads::退出前结清();  // a second last step has nothing left to pay
            EXPECT_EQ(heard->count("十分感谢"), 1);
        }
        engine.reset();
        EXPECT_EQ(heard->count("Developer callback onAdClick :"), 2);
        EXPECT_EQ(heard->count("Developer onAdVideoClosedEvent"), 1);
        // Without the last step the queued reward goes with the engine, unpaid.
        EXPECT_EQ(heard->count("十分感谢"), c.lastStep ? 1 : 0);
    }
}

}  // namespace

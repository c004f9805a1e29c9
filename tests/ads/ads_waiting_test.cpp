// A rewarded-video button pressed before the video has loaded, on the virtual clock through the
// real pointer path: the button says "加载中…" and takes no second press, the video opens by
// itself in the frame it is ready, one payout follows; with no video for 30 s the button gives
// up; with rewards granted at once there is no wait at all.
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/等视频.h"
#include "ads_fixture.h"
#include "engine/ui/selectable.h"

namespace {

using AdsWaitingTest = AdsTest;

constexpr const char* kSupport = "支持一下作者";

eng::Text* caption(eng::GameObject* button) {
    eng::GameObject* t = button ? button->findChild("文本") : nullptr;
    return t ? t->getComponent<eng::Text>() : nullptr;
}
bool pressable(eng::GameObject* button) {
    auto* b = button->getComponent<eng::Selectable>();
    return b && b->interactable;
}

TEST_F(AdsWaitingTest, APressBeforeTheLoadShowsTheVideoOnceReadyWithoutASecondPress) {
    setEnv("TINGLI_ADS_SIM_LOAD_SECONDS", "2");
    start();
    eng::GameObject* button = homeButton(kSupport);
    ASSERT_NE(caption(button), nullptr);
    ASSERT_FALSE(Ads::instance->IsReady());
    click(button);
    EXPECT_EQ(caption(button)->text, "加载中…");
    EXPECT_FALSE(pressable(button));
    e().runFor(0.5);
    click(button);  // a second press while loading does nothing more
    while (sim()->videoScreen() == nullptr) {
        ASSERT_LT(e().time(), 2.2) << "the video did not open by itself\n" << logText();
        EXPECT_EQ(caption(button)->text, "加载中…") << "at " << e().time();
        e().frame();
    }
    EXPECT_GE(e().time(), 2.0 - 1e-9) << "opened before the load had ended";
    EXPECT_EQ(caption(button)->text, kSupport) << "the caption is back once the video shows";
    EXPECT_TRUE(pressable(button));

    watchToTheEnd();
    click(closeButton());
    ASSERT_TRUE(waitForLog("十分感谢")) << logText();
    auto texts = worldTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "感谢支持！"), texts.end())
        << "the thanks are on the screen";
    e().runFor(7.0);
    EXPECT_EQ(logCount("十分感谢"), 1) << "one video, one payout";
    EXPECT_EQ(playCount(), 1);
    EXPECT_EQ(sim()->videoScreen(), nullptr) << "no second video for the second press";
}

TEST_F(AdsWaitingTest, WithNoVideoForItsLongestWaitTheButtonTakesPressesAgain) {
    setEnv("TINGLI_ADS_SIM_LOAD_SECONDS", "3600");
    start();
    eng::GameObject* button = homeButton(kSupport);
    click(button);
    e().runFor(等视频::最长等待秒数 - 1);
    EXPECT_EQ(caption(button)->text, "加载中…");
    EXPECT_FALSE(pressable(button));
    e().runFor(2);
    EXPECT_EQ(caption(button)->text, kSupport);
    EXPECT_TRUE(pressable(button));
    EXPECT_EQ(sim()->videoScreen(), nullptr);
    click(button);
    EXPECT_EQ(caption(button)->text, "加载中…") << "a later press waits again";
}

TEST_F(AdsWaitingTest, RewardsGrantedAtOnceNeedNoWait) {
    setEnv("TINGLI_ADS_SIM_LOAD_SECONDS", "3600");
    start();
    e().prefs().setInt("mmmmmgg", 1);
    eng::GameObject* button = homeButton(kSupport);
    click(button);
    EXPECT_EQ(caption(button)->text, kSupport);
    EXPECT_EQ(logCount("十分感谢"), 1);
    auto texts = worldTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "感谢支持！"), texts.end());
}

}  // namespace

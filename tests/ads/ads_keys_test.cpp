// The rewarded video by keyboard: while it is up it is the topmost screen, so the focus walks its
// own buttons only (the video and its close button), Escape closes nothing, and the close
// button pressed through the focus closes it as its click does.
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "support/key_press.h"
#include "ui/焦点.h"

namespace {

using eng::Scancode;
using testsupport::pressKey;
using AdsKeysTest = AdsTest;

TEST_F(AdsKeysTest, TheVideoIsTheTopmostScreenAndOnlyItsCloseButtonClosesIt) {
    start();
    waitUntilReady();
    PlayCallbacks calls;
    calls.play();
    ASSERT_NE(sim()->videoScreen(), nullptr);
    EXPECT_EQ(焦点::单例().顶层屏幕(), sim()->videoScreen());

    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        pressKey(e(), Scancode::Tab);
        auto* s = 焦点::单例().当前();
        seen.push_back(s ? s->gameObject()->name() : "");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"广告视频", "关闭广告", "广告视频"}))
        << "the video's two buttons, none of the home screen's beneath";

    pressKey(e(), Scancode::Escape);
    e().runFor(0.5);
    EXPECT_NE(sim()->videoScreen(), nullptr) << "Escape does not close the video";

    pressKey(e(), Scancode::Tab);  // 关闭广告
    pressKey(e(), Scancode::Return);
    EXPECT_EQ(sim()->videoScreen(), nullptr) << "closed by its focused close button";
    ASSERT_TRUE(waitForLog("Developer onAdVideoClosedEvent------->")) << logText();
    pressKey(e(), Scancode::Tab);
    auto* s = 焦点::单例().当前();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameObject()->name(), "闯关模式") << "the home screen is topmost again";
}

}  // namespace

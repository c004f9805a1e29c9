// The game's preferences through a real start-up: how often the file is written, and the values
// of a hand-edited file clamped to their ranges by the readers (volumes, window size).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/backend/headless/headless_platform.h"
#include "engine/storage/atomic_file.h"
#include "program/注册组件.h"
#include "services/方法.h"
#include "services/音效.h"
#include "support/engine_fixture.h"
#include "support/game_start.h"
#include "ui/UI.h"

namespace {

class PreferencesTest : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        prefsWriter = [this](const std::filesystem::path& p, std::string_view bytes) {
            ++writes;
            return eng::writeFileAtomic(p, bytes);
        };
        EngineTest::SetUp();
    }
    // Loads the start scene as the program does and runs frames until the home screen is up.
    void start() {
        makeEngine();
        ASSERT_TRUE(testsupport::startTheGame(e())) << logText();
        e().runFrames(30);
    }
    eng::HeadlessPlatform& platform() {
        return static_cast<eng::HeadlessPlatform&>(e().platform());
    }
    int writes = 0;
};

TEST_F(PreferencesTest, AStartWritesThemOnceAndAStartWithNothingNewNotAtAll) {
    start();
    EXPECT_EQ(writes, 1) << "a first start stores the default volumes in one write";
    EXPECT_TRUE(std::filesystem::exists(dataDir / "prefs.json"));
    start();
    EXPECT_EQ(writes, 1) << "the values read are the values kept: nothing to write";
    EXPECT_FLOAT_EQ(e().prefs().getFloat("音乐"), 1);
}

TEST_F(PreferencesTest, AHandEditedFileIsClampedToTheRangesAndABadValueKeepsTheOthers) {
    testsupport::writeFile(dataDir / "prefs.json", R"({
      "ints": {"分辨率1": 1e20, "分辨率2": -7, "窗口化": 0, "广告播放次数": -3},
      "floats": {"音乐": -5, "音效": null}
    })");
    start();
    auto& a = 音效::单例();
    EXPECT_EQ(a.音乐音量, 0.0f) << "a volume below 0 is silence, not an inverted signal";
    EXPECT_EQ(a.音效音量, 1.0f) << "the unusable value takes its default";
    ASSERT_TRUE(a.播放器);
    EXPECT_EQ(a.播放器->volume(), 0.0f);
    EXPECT_EQ(e().prefs().getInt("广告播放次数"), 0);
    方法::单例().设置分辨率();
    EXPECT_EQ(platform().screenWidth(), 16384);
    EXPECT_EQ(platform().screenHeight(), 1);
    EXPECT_FALSE(platform().fullScreen());

    // Volumes set by the game are held to the same range; NaN changes nothing.
    struct Case {
        float set, held;
    };
    const Case cases[] = {{0.5f, 0.5f}, {-5, 0}, {3, 1}, {std::nanf(""), 1}, {1e30f, 1}};
    for (const auto& c : cases) {
        a.设置音量(c.set);
        EXPECT_EQ(a.音乐音量, c.held) << c.set;
        EXPECT_EQ(a.播放器->volume(), c.held) << c.set;
        EXPECT_EQ(e().prefs().getFloat("音乐"), c.held) << c.set;
    }
    a.设置音效(-0.5f);
    EXPECT_EQ(a.音效音量, 0.0f);
}

}  // namespace

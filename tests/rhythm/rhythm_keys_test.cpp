// The rhythm grid from the keyboard alone: the arrows move the focus over the 48 keys and wrap
// at the edges, Space marks and unmarks with the key's sound as a click does, Backspace clears a
// mark, Return submits; while a phase plays the focus moves but nothing marks.
#include <cmath>
#include <span>

#include "engine/audio/mixer.h"
#include "rhythm_fixture.h"
#include "support/key_press.h"
#include "support/signal_analysis.h"
#include "ui/焦点.h"

namespace {

using eng::Scancode;
using testsupport::pressKey;

class RhythmKeys : public RhythmTest {
  protected:
    std::string focused() {
        auto* s = 焦点::单例().当前();
        return s ? s->gameObject()->name() : "";
    }
    void press(Scancode s, int times = 1) {
        for (int i = 0; i < times; ++i)
            pressKey(e(), s);
    }
    // Moves the focus from clap1 to the key of `timbre` and `beat` with the arrows.
    void focusOn(const std::string& timbre, int beat) {
        while (focused().rfind(timbre, 0) != 0)
            press(Scancode::Down);
        while (focused() != timbre + std::to_string(beat))
            press(Scancode::Right);
    }
};

TEST_F(RhythmKeys, ArrowsWalkTheGridAndWrapAtItsEdges) {
    openFreePlay(1);
    EXPECT_EQ(focused(), "");
    press(Scancode::Right);
    EXPECT_EQ(focused(), "clap1") << "the first arrow comes onto the grid at its first key";
    EXPECT_TRUE(焦点::单例().框可见());
    struct Step {
        Scancode key;
        int times;
        const char* then;
    };
    const Step steps[] = {
        {Scancode::Right, 3, "clap4"}, {Scancode::Down, 1, "hat4"},   {Scancode::Down, 1, "kick4"},
        {Scancode::Down, 1, "clap4"},  {Scancode::Up, 1, "kick4"},    {Scancode::Left, 3, "kick1"},
        {Scancode::Left, 1, "kick16"}, {Scancode::Right, 1, "kick1"}, {Scancode::Up, 2, "clap1"},
    };
    for (const Step& s : steps) {
        press(s.key, s.times);
        EXPECT_EQ(focused(), s.then);
    }
}

TEST_F(RhythmKeys, ALevelMarkedAndSubmittedByKeyboardAlone) {
    openFreePlay(1);
    press(Scancode::Right);
    // During the playback the focus moves, but Space marks nothing and Return judges nothing.
    focusOn("kick", 1);
    press(Scancode::Space);
    press(Scancode::Return);
    EXPECT_TRUE(rhythm()->玩家点击按键["kick"].empty());
    EXPECT_EQ(rhythm()->测试状态, 0);
    listen();

    // A wrong mark, cleared with Backspace; Backspace on an unmarked key does nothing.
    focusOn("hat", 2);
    press(Scancode::Space);
    EXPECT_EQ(rhythm()->玩家点击按键["hat"], (std::vector<std::string>{"hat2"}));
    EXPECT_EQ(look("hat", 2), "图片/选中方块");
    press(Scancode::Backspace);
    press(Scancode::Backspace);
    EXPECT_TRUE(rhythm()->玩家点击按键["hat"].empty());
    EXPECT_EQ(look("hat", 2), "图片/hat");

    // Space twice is a mark and an unmark, as two clicks are.
    focusOn("clap", 3);
    press(Scancode::Space, 2);
    EXPECT_TRUE(rhythm()->玩家点击按键["clap"].empty());

    for (int b : rhythm()->当前关卡音色["kick"]) {
        focusOn("kick", b);
        press(Scancode::Space);
    }
    press(Scancode::Return);
    EXPECT_EQ(rhythm()->测试状态, 2) << "the pattern marked by keys passes";
    EXPECT_EQ(rhythm()->错误数量, 0);
    focusOn("kick", 1);
    press(Scancode::Backspace);
    EXPECT_FALSE(rhythm()->玩家点击按键["kick"].empty()) << "after judging no mark is cleared";
}

TEST_F(RhythmKeys, SpaceSoundsTheMarkedKeysTimbreAtOnce) {
    start(/*withMixer=*/true);
    openFreePlay(1);
    press(Scancode::Right);
    listen();
    e().runFor(1.0);  // the last beat rung away
    focusOn("kick", 2);
    press(Scancode::Space);
    const double pressedAt = e().time();  // the frame that handled the press
    e().runFor(0.1);
    const std::vector<float> left = audio_test::leftChannel(mixer->captured());
    const auto at = static_cast<size_t>(std::llround(pressedAt * eng::Mixer::kRate));
    ASSERT_GT(left.size(), at + 2400);
    const double quiet = audio_test::rms(std::span(left).subspan(at - 4800, 2400));
    const double loud = audio_test::rms(std::span(left).subspan(at, 2400));
    EXPECT_GT(loud, 20 * quiet + 1e-4) << "the kick sounds in the frame of the press";
}

}  // namespace

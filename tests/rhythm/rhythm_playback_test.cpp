// The two playback phases seen on the screen: the demonstration lights its keys beat by beat and
// puts them back at rest, phase two lights nothing, the icon stands over the sounding column,
// the keys and buttons stay dead until the last beat, and the hint goes at the first answer;
// "跳过" shows only during a demonstration heard before, and takes it away at once.
#include <gtest/gtest.h>

#include "rhythm_fixture.h"
#include "support/key_press.h"

namespace {

constexpr const char* kLit = "图片/选中方块";

// The keys lit by the demonstration on a beat: hat 1, 3, 5, 7; clap 9, 13; kick 11, 15.
std::vector<std::string> demoOn(int beat) {
    std::vector<std::string> out;
    if (beat == 9 || beat == 13) out.push_back("clap");
    if (beat <= 7 && beat % 2 == 1) out.push_back("hat");
    if (beat == 11 || beat == 15) out.push_back("kick");
    return out;
}

TEST_F(RhythmTest, DemonstrationLightsItsKeysInTurnThenPhaseTwoLightsNothing) {
    // A step that divides the beat into whole frames would hide an off-by-one frame; 1/100 s
    // does not.
    start(false, 0.01);
    auto* p = openFreePlay(5);
    ASSERT_NE(p, nullptr);
    p->初始化(5, 1, 0);  // beat 1 of phase one is this frame
    const double t0 = e().time();
    const std::vector<std::string> timbres{"clap", "hat", "kick"};
    for (int beat = 1; beat <= 32; ++beat) {
        SCOPED_TRACE("beat " + std::to_string(beat));
        // Halfway through the beat: what is lit is what has sounded so far in phase one.
        e().runFor(t0 + (beat - 0.5) * kBeat - e().time());
        const int b = beat <= 16 ? beat : beat - 16;
        const float x = b < 16 ? 91.0f * b : 1447.0f;
        EXPECT_EQ(icon(), (eng::Vec2{x, 25}));
        EXPECT_FALSE(p->按键可点);
        EXPECT_FALSE(interactable("再听一遍"));
        EXPECT_FALSE(interactable("提交"));
        for (const auto& t : timbres)
            for (int k = 1; k <= 16; ++k) {
                const auto on = demoOn(k);
                bool lit = beat <= 16 && k <= b && std::find(on.begin(), on.end(), t) != on.end();
                EXPECT_EQ(look(t, k) == kLit, lit) << t << k;
            }
        EXPECT_TRUE(named("提示")->activeSelf());
        if (beat > 16) {
            EXPECT_EQ(text("提示"), "播放一遍测试节奏后正式开始测试");
        }
    }
    // The demonstration in order of lighting.
    std::vector<std::pair<std::string, std::string>> order{
        {"hat1", "hat"},   {"hat3", "hat"},    {"hat5", "hat"},    {"hat7", "hat"},
        {"clap9", "clap"}, {"kick11", "kick"}, {"clap13", "clap"}, {"kick15", "kick"}};
    EXPECT_EQ(p->一阶段选中按键, order);
    e().runFor(t0 + 32 * kBeat + 0.02 - e().time());
    EXPECT_EQ(icon(), (eng::Vec2{0, 25}));
    EXPECT_TRUE(p->按键可点);
    EXPECT_TRUE(interactable("再听一遍"));
    EXPECT_TRUE(interactable("提交"));
    EXPECT_FALSE(named("提示")->activeSelf());
    for (const auto& t : timbres)
        for (int k = 1; k <= 16; ++k)
            EXPECT_EQ(look(t, k), "图片/" + t) << t << k;
}

TEST_F(RhythmTest, KeysAreDeadUntilTheLastBeatHasPassed) {
    auto* p = openFreePlay(1);
    e().runFor(kPlayback - 0.1);
    mark("clap", 2);  // during phase two's last beat
    EXPECT_TRUE(p->玩家点击按键.at("clap").empty());
    EXPECT_EQ(look("clap", 2), "图片/clap");
    e().runFor(0.2);
    mark("clap", 2);
    EXPECT_EQ(p->玩家点击按键.at("clap"), std::vector<std::string>{"clap2"});
    EXPECT_EQ(look("clap", 2), kLit);
    mark("clap", 2);  // unmarked
    EXPECT_TRUE(p->玩家点击按键.at("clap").empty());
    EXPECT_EQ(look("clap", 2), "图片/clap");
}

TEST_F(RhythmTest, AReplayKeepsTheMarksAndTheHintStaysGone) {
    auto* p = openFreePlay(3);
    listen();
    for (auto [t, b] :
         std::vector<std::pair<const char*, int>>{{"hat", 3}, {"kick", 2}, {"hat", 16}})
        mark(t, b);
    click(named("再听一遍"));
    EXPECT_EQ(p->重播次数, 1);
    EXPECT_EQ(text("按钮1文本"), "再听一遍（剩余1遍）");
    EXPECT_FALSE(interactable("提交"));
    listen();
    EXPECT_EQ(p->玩家点击按键.at("hat"), (std::vector<std::string>{"hat3", "hat16"}));
    EXPECT_EQ(p->玩家点击按键.at("kick"), std::vector<std::string>{"kick2"});
    // Marked keys lit, keys lit only by the demonstration back at rest.
    EXPECT_EQ(look("hat", 3), kLit);
    EXPECT_EQ(look("kick", 2), kLit);
    EXPECT_EQ(look("hat", 16), kLit);
    EXPECT_EQ(look("hat", 1), "图片/hat");
    EXPECT_EQ(look("clap", 9), "图片/clap");
    EXPECT_FALSE(named("提示")->activeSelf());
    click(named("再听一遍"));
    listen();
    EXPECT_EQ(p->重播次数, 0);
    click(named("再听一遍"));  // none left: nothing happens
    EXPECT_TRUE(p->按键可点);
    EXPECT_EQ(text("按钮1文本"), "再听一遍（剩余0遍）");
    EXPECT_EQ(p->测试状态, 0);
}

}  // namespace

namespace {

bool shown(eng::GameObject* o) {
    return o->activeInHierarchy();
}

TEST_F(RhythmTest, SkipShowsOnlyDuringADemonstrationHeardBeforeAndEndsIt) {
    auto* p = openFreePlay(3);
    ASSERT_NE(p, nullptr);
    eng::GameObject* skip = named("跳过");
    e().runFor(5 * kBeat);
    EXPECT_FALSE(shown(skip)) << "the first demonstration is not yet heard";
    testsupport::pressKey(e(), eng::Scancode::Space);
    e().runFor(4.5 * kBeat);  // into beat 10
    EXPECT_EQ(look("clap", 9), "图片/选中方块") << "Space skipped the first demonstration";
    EXPECT_FALSE(shown(skip));
    listen();
    click(named("再听一遍"));
    e().runFor(3.5 * kBeat);
    EXPECT_TRUE(shown(skip)) << "no skip on the replay";
    EXPECT_EQ(look("hat", 3), "图片/选中方块");
    click(skip);
    EXPECT_FALSE(shown(skip)) << "still shown after the skip";
    for (int b : {1, 3})
        EXPECT_EQ(look("hat", b), "图片/hat") << "the demonstration's lights stayed on";
    EXPECT_FALSE(p->按键可点);
    e().runFor(17 * kBeat);  // the pattern, a beat at most after the skip
    EXPECT_TRUE(p->按键可点) << "the pattern did not follow the skip";
    EXPECT_TRUE(interactable("提交"));
    // A new screen has heard nothing.
    answerPattern();
    click(named("提交"));  // free play: 确定 closes
    e().frame();
    ASSERT_EQ(rhythm(), nullptr);
    p = openFreePlay(3);
    e().runFor(2 * kBeat);
    EXPECT_FALSE(shown(named("跳过")));
}

}  // namespace

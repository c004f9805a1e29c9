// The pitch test's set-up and listening stage: note choice, the timeline, picks and replays.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/audio/mixer.h"
#include "heard_keys.h"
#include "pitch_fixture.h"
#include "services/音效.h"
#include "support/signal_analysis.h"

namespace {

// Gives the index of the first group holding key k, or -1 when none does, so the result compares
// directly with 当前关卡音色组.
int groupOf(int k) {
    auto groups = 音感测试::音色分组();
    for (int g = 0; g < 3; ++g)
        if (std::find(groups[g].begin(), groups[g].end(), k) != groups[g].end()) return g;
    return -1;
}

TEST_F(PitchTest, ChallengeStartsLevelOneFromTheHomeScreen) {
    click(homeButton("闯关模式"));
    ASSERT_NE(pitch(), nullptr);
    auto& player = *资源::单例().玩家;
    ASSERT_TRUE(player.当前闯关索引.has_value());
    auto* run = player.闯关字典.查找(*player.当前闯关索引);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->音感测试最高成绩, 0);
    EXPECT_EQ(run->节奏感测试最高成绩, 0);
    EXPECT_EQ(pitch()->当前关卡, 1);
    EXPECT_EQ(pitch()->游戏类型, 0);
    EXPECT_EQ(text("关卡"), "第1关");
    EXPECT_EQ(text("按钮1文本"), "再听一遍（剩余2遍）");
    EXPECT_EQ(text("按钮2文本"), "确定提交");
    EXPECT_EQ(pitch()->g->parent(), UI::单例().获取层级对象(UI层级::中层));
}

// While the home screen is idle, what the pitch test will load is read one asset per frame, so
// the click that opens it (and plays its first beep) reads no file.
TEST_F(PitchTest, TheHomeScreenWarmsThePitchTestsAssets) {
    auto& store = e().assets();
    const auto needed = 音感测试::所需();
    // The last sound is the one to ask about: start() has already run a frame, so an early entry
    // of the list could be loaded by now.
    EXPECT_FALSE(store.holdsClip(needed.声音.back())) << "warmed before the home screen showed";
    // At one asset a frame, 40 frames cover the 25 sounds and up to 15 other assets; a longer list
    // needs a higher count here.
    for (int i = 0; i < 40; ++i)
        e().frame();
    for (const auto& t : needed.模板)
        EXPECT_TRUE(store.holdsTemplate(t)) << t;
    for (const auto& c : needed.声音)
        EXPECT_TRUE(store.holdsClip(c)) << c;
    EXPECT_EQ(needed.声音.size(), 25u);
}

TEST_F(PitchTest, NotesFollowTheGroupRules) {
    auto* p = openFreePlay(1);
    // Filled across all rounds, since one level need not reach every group. Levels 4 to 10 add 1
    // to 7 notes each, 28 a round and 1120 in all, so a group that is never drawn from shows up as
    // missing.
    std::set<int> laterGroups;
    for (int round = 0; round < 40; ++round) {
        for (int level = 1; level <= 10; ++level) {
            p->初始化(level, 1, 0);
            const auto& notes = p->当前关卡音色;
            ASSERT_EQ(notes.size(), static_cast<size_t>(level));
            EXPECT_EQ(std::set<int>(notes.begin(), notes.end()).size(), notes.size()) << "distinct";
            int group = p->当前关卡音色组;
            // Group 2 holds the black keys, so the group shared by a level's first three notes is
            // one of the other two.
            ASSERT_TRUE(group == 0 || group == 1);
            for (int i = 0; i < std::min(level, 3); ++i)
                EXPECT_EQ(groupOf(notes[i]), group) << "note " << i;
            for (int i = 3; i < level; ++i)
                laterGroups.insert(groupOf(notes[i]));
            for (int k : notes)
                EXPECT_TRUE(k >= 1 && k <= 25);
        }
    }
    EXPECT_EQ(laterGroups, (std::set<int>{0, 1, 2}));  // later notes come from every group
}

TEST_F(PitchTest, ControlsOpenExactlyWhenTheLastNoteHasHadItsHalfSecond) {
    for (int level : {1, 4, 10}) {
        auto* p = openFreePlay(1);
        e().frame();
        double t0 = e().time();
        // Setting up again on the open panel must also cancel the level 1 timeline begun by
        // openFreePlay. For level 4 a surviving one would open the controls near 3.5 s, well
        // before 5 s, and fail the loop below.
        p->初始化(level, 1, 0);
        double open = 3.0 + 0.5 * level;
        // Runs each frame that ends before the opening time, leaving exactly one to reach it.
        // Level 1 opens at 3.5 s, which is frame 210, so 209 frames are checked as closed. The
        // 1e-6 absorbs rounding in the summed frame times.
        while (e().time() + 1.0 / 60 < t0 + open - 1e-6) {
            e().frame();
            ASSERT_FALSE(p->钢琴可弹) << "level " << level << " at " << e().time() - t0;
            ASSERT_FALSE(interactable("再听一遍"));
            ASSERT_FALSE(interactable("提交"));
        }
        e().frame();
        EXPECT_NEAR(e().time() - t0, open, 1e-6) << "level " << level;
        EXPECT_TRUE(p->钢琴可弹);
        EXPECT_TRUE(interactable("再听一遍"));
        EXPECT_TRUE(interactable("提交"));
        EXPECT_FALSE(named("倒计时")->activeSelf());
        UI::单例().隐藏面板(kPanel);
        e().frame();
    }
}

TEST_F(PitchTest, CountdownFlashesKeyFifteenAndColoursTheDigits) {
    auto* p = openFreePlay(2);
    (void)p;
    auto digit = [&](int n) {
        return named(("倒计时" + std::to_string(n)).c_str())->getComponent<eng::Text>()->color;
    };
    eng::Color yellow{1, 247 / 255.0f, 122 / 255.0f, 1}, pink{1, 162 / 255.0f, 227 / 255.0f, 1};
    EXPECT_EQ(digit(3), pink);
    // Pink marks the digit of the current second and yellow one still to come: 3 is pink at 0 s, 2
    // at 1 s and 0 at 3 s.
    EXPECT_EQ(digit(2), yellow);
    EXPECT_TRUE(named("倒计时")->activeSelf());
    EXPECT_EQ(keyLook(15), "图片/选中白键");
    // Each countdown second is half lit and half dark, so at 0.5 s both the digits and key 15 are
    // off.
    e().runFor(0.5);
    EXPECT_EQ(keyLook(15), "图片/白键");
    EXPECT_FALSE(named("倒计时")->activeSelf());
    e().runFor(0.5);
    EXPECT_EQ(digit(2), pink);
    EXPECT_EQ(digit(1), yellow);
    e().runFor(2.0);
    EXPECT_EQ(digit(0), pink);
    EXPECT_TRUE(named("倒计时")->activeSelf());
    EXPECT_EQ(keyLook(15), "图片/白键");  // the notes themselves light no key
}

TEST_F(PitchTest, KeysIgnoredWhileListeningPickedAndUnpickedAfter) {
    // Replaces the engine that SetUp started without a mixer, so the panel has to be opened after
    // this line.
    start(/*withMixer=*/true);
    // The keys whose tones started since `before` (the clips played then).
    auto tonesSince = [&](size_t before) {
        std::vector<int> keys;
        for (size_t i = before; i < playLog->played.size(); ++i) {
            // Stays 0 for a clip that is none of the 25 tones. The match compares clip handles, so
            // it relies on the store returning the same one for the same name.
            int key = 0;
            for (int k = 1; k <= 25 && !key; ++k)
                if (playLog->played[i] == e().assets().audio("音感/" + std::to_string(k))) key = k;
            keys.push_back(key);
        }
        // Sorted, so callers compare against ascending keys whatever order the tones started in.
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    auto* p = openFreePlay(1);
    auto before = playLog->played.size();
    pick(3);
    EXPECT_TRUE(p->玩家点击琴键.empty());
    EXPECT_EQ(keyLook(3), "图片/白键");
    e().frame();
    // The countdown may sound key 15 in this stretch, so the list need not be empty; only key 3
    // must be absent.
    for (int k : tonesSince(before))
        EXPECT_NE(k, 3) << "a key picked while listening sounded";
    listen();
    before = playLog->played.size();
    const double picked = e().time();
    pick(2);
    pick(15);
    EXPECT_EQ(p->玩家点击琴键, (std::vector<int>{2, 15}));
    EXPECT_EQ(keyLook(2), "图片/选中黑键");
    e().frame();
    EXPECT_EQ(tonesSince(before), (std::vector<int>{2, 15}));
    before = playLog->played.size();
    pick(2);
    EXPECT_EQ(p->玩家点击琴键, (std::vector<int>{15}));
    EXPECT_EQ(keyLook(2), "图片/黑键");
    e().frame();
    EXPECT_EQ(tonesSince(before), std::vector<int>{}) << "unpicking sounds nothing";

    // In the output, keys 2 and 15 are the two notes that start with the picks (a pick sounds
    // at once, in the frame of its click).
    e().runFor(0.5);
    auto left = audio_test::leftChannel(mixer->captured());
    // The clock was read before the first pick, whose click is handled one frame later; that frame
    // is where its tone should start.
    const double at = picked + 1.0 / 60;
    auto rising = pitch_test::keysStartingAt(left, static_cast<size_t>(at * eng::Mixer::kRate));
    // Must hold before the next line, which would step past the end of a shorter list. The set
    // there ignores which of the two tones is listed first.
    ASSERT_GE(rising.size(), 2u);
    EXPECT_EQ(std::set<int>(rising.begin(), rising.begin() + 2), (std::set<int>{2, 15}));
}

TEST_F(PitchTest, ReplayKeepsPicksAndCountsDown) {
    auto* p = openFreePlay(2);
    listen();
    pick(15);
    pick(1);
    click(named("再听一遍"));
    EXPECT_EQ(p->重播次数, 1);
    EXPECT_EQ(text("按钮1文本"), "再听一遍（剩余1遍）");
    EXPECT_FALSE(p->钢琴可弹);
    // 0.6 s is past the first flash, when an unpicked key 15 would have gone back to its plain
    // look.
    e().runFor(0.6);
    EXPECT_EQ(keyLook(15), "图片/选中白键");  // a picked key 15 keeps its look through the flash
    EXPECT_EQ(keyLook(1), "图片/选中白键");
    listen();
    // Picks stay in the order they were made, not in key order, and a replay leaves that order
    // alone.
    EXPECT_EQ(p->玩家点击琴键, (std::vector<int>{15, 1}));
    click(named("再听一遍"));
    listen();
    EXPECT_EQ(text("按钮1文本"), "再听一遍（剩余0遍）");
    click(named("再听一遍"));  // none left: nothing happens
    // A replay would have closed the keys at once, so keys still open show that none began.
    EXPECT_TRUE(p->钢琴可弹);
    EXPECT_EQ(p->重播次数, 0);
}

TEST_F(PitchTest, HidingMidCountdownStopsEverything) {
    start(true);
    openFreePlay(3);
    e().runFor(1.2);  // key 15 sounded at 0 and 1 s
    UI::单例().隐藏面板(kPanel);
    e().runFor(6);
    // A routine left running would carry on with the beat at 2 s and the notes from 3 s on a
    // hidden panel.
    EXPECT_EQ(e().routines().count(), 0u);
    // Key 15's second tone (due at 1 s, placed a look-ahead later) has died away by 4.5 s;
    // nothing sounds after that.
    const auto& pcm = mixer->captured();
    // Samples are interleaved, so the frame index is multiplied by the channel count.
    size_t from = static_cast<size_t>(4.5 * eng::Mixer::kRate) * eng::Mixer::kChannels;
    // Keeps the peak check from passing on an empty range; about 7.2 s have been rendered by now.
    ASSERT_GT(pcm.size(), from);
    float peak = 0;
    for (size_t i = from; i < pcm.size(); ++i)
        peak = std::max(peak, std::fabs(pcm[i]));
    EXPECT_LT(peak, 1e-4f);
}

}  // namespace

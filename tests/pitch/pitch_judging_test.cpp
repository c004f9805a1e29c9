// The pitch test's judging, marks, result buttons in both modes, revive, and a challenge climb.
#include <gtest/gtest.h>

#include <filesystem>

#include "pitch_fixture.h"
#include "records/存档.h"
#include "rhythm/节奏感测试.h"

namespace {

// Judging one answer, each case on a fresh engine and generator.
struct JudgingCase {
    const char* name;
    int level;
    bool extra;    // pick a key not played as well
    bool dropOne;  // leave the first note unpicked
    int state;
};

class PitchJudgingTest : public PitchTest, public ::testing::WithParamInterface<JudgingCase> {};

TEST_P(PitchJudgingTest, MarksExactExtraAndMissedPicks) {
    const auto& c = GetParam();
    auto* p = openFreePlay(c.level);
    listen();
    std::vector<int> notes = p->当前关卡音色;
    std::vector<int> picks(notes.rbegin(), notes.rend());  // in reverse order
    int missed = 0;
    if (c.dropOne) {
        missed = picks.back();
        picks.pop_back();
    }
    int extra = 0;
    if (c.extra)
        for (int k = 1; k <= 25 && !extra; ++k)
            if (std::find(notes.begin(), notes.end(), k) == notes.end()) extra = k;
    if (extra) picks.push_back(extra);
    answer(picks);
    EXPECT_EQ(p->测试状态, c.state);
    EXPECT_EQ(p->错误数量, (extra ? 1 : 0) + (missed ? 1 : 0));
    EXPECT_FALSE(p->钢琴可弹);
    e().frame();  // marks arrive a frame later
    for (int k = 1; k <= 25; ++k) {
        bool played = std::find(notes.begin(), notes.end(), k) != notes.end();
        std::vector<std::string> want;
        // A pick where nothing sounded is wrong; a note left unpicked is missed, a look of
        // its own: both count as errors.
        if (k == extra)
            want = {"错"};
        else if (k == missed)
            want = {"漏"};
        else if (played)
            want = {"对"};
        EXPECT_EQ(marksOn(k), want) << "key " << k;
        if (k == extra) {
            EXPECT_EQ(keyLook(k).rfind("图片/错误", 0), 0u) << keyLook(k);
        }
        if (k == missed) {
            EXPECT_EQ(keyLook(k).rfind("图片/漏选", 0), 0u) << keyLook(k);
        }
    }
    // Every played key is marked (right or missed); the mark sits above its key.
    ASSERT_FALSE(marksOn(notes[0]).empty());
    EXPECT_EQ(key(notes[0])->child(0)->rect().anchoredPosition, (eng::Vec2{0, 50}));
    EXPECT_EQ(text("按钮1文本"), c.state == 2 ? "您的音感很棒" : "看广告复活");
    EXPECT_EQ(text("按钮2文本"), "确定");
}

INSTANTIATE_TEST_SUITE_P(Answers, PitchJudgingTest,
                         ::testing::Values(JudgingCase{"ExactInReverseOrder", 3, false, false, 2},
                                           JudgingCase{"OneExtraPick", 2, true, false, 1},
                                           JudgingCase{"AMissedNote", 3, false, true, 1}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(PitchTest, MarksArrivingAfterANewSetUpOrAHideAreDropped) {
    auto* p = openFreePlay(1);
    listen();
    answer({p->当前关卡音色[0]});
    p->初始化(2, 1, 0);  // before the mark's clone arrives
    e().runFrames(2);
    for (int k = 1; k <= 25; ++k)
        EXPECT_TRUE(marksOn(k).empty()) << k;
    listen();
    answer(std::vector<int>(pitch()->当前关卡音色));
    UI::单例().隐藏面板(kPanel);
    e().runFrames(2);
    EXPECT_EQ(world().findRoot("对"), nullptr);  // the late clones were destroyed, not left about
}

// A result button after a free-play answer, each case on a fresh engine and generator.
struct LeavingCase {
    const char* name;
    bool pass;
    const char* button;
};

class PitchLeavingTest : public PitchTest, public ::testing::WithParamInterface<LeavingCase> {};

TEST_P(PitchLeavingTest, ResultButtonsInFreePlayLeave) {
    const auto& c = GetParam();
    auto* p = openFreePlay(1);
    listen();
    answer(c.pass ? p->当前关卡音色 : std::vector<int>{});
    click(named(c.button));
    EXPECT_EQ(pitch(), nullptr);
    e().frame();
    EXPECT_FALSE(std::filesystem::exists(dataDir / "cd.txt"));  // free play saves nothing
    EXPECT_EQ(logCount("UI/节奏感测试"), 0);
}

INSTANTIATE_TEST_SUITE_P(Buttons, PitchLeavingTest,
                         ::testing::Values(LeavingCase{"PassButton1", true, "再听一遍"},
                                           LeavingCase{"PassButton2", true, "提交"},
                                           LeavingCase{"FailButton2", false, "提交"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(PitchTest, ReviveReplaysTheSameNotesWithFreshReplays) {
    e().prefs().setInt("mmmmmgg", 1);  // the video is granted at once
    auto* p = openFreePlay(4);
    listen();
    auto notes = p->当前关卡音色;
    click(named("再听一遍"));
    listen();
    answer({});
    ASSERT_EQ(p->测试状态, 1);
    click(named("再听一遍"));  // 看广告复活
    EXPECT_EQ(p->测试状态, 0);
    EXPECT_EQ(p->当前关卡音色, notes);
    EXPECT_EQ(p->当前关卡, 4);
    EXPECT_EQ(p->重播次数, 2);
    EXPECT_TRUE(p->玩家点击琴键.empty());
    e().frame();
    for (int k : notes)
        EXPECT_TRUE(marksOn(k).empty());
    listen();
    answer(notes);
    EXPECT_EQ(p->测试状态, 2);
}

TEST_F(PitchTest, ReviveWithoutAVideoLeavesTheFailure) {
    auto* p = openFreePlay(1);
    listen();
    answer({});
    click(named("再听一遍"));  // no video is ready yet
    EXPECT_EQ(p->测试状态, 1);
    EXPECT_EQ(text("按钮1文本"), "看广告复活");
}

TEST_F(PitchTest, ChallengeClimbSavesEachPassThenHandsOverOnFailure) {
    click(homeButton("闯关模式"));
    for (int level = 1; level <= 3; ++level) {
        listen();
        answer(pitch()->当前关卡音色);
        ASSERT_EQ(pitch()->测试状态, 2);
        EXPECT_EQ(text("按钮2文本"), "确定");
        click(named(level % 2 ? "提交" : "再听一遍"));  // both advance
        EXPECT_EQ(pitch()->当前关卡, level + 1);
        EXPECT_EQ(资源::单例().玩家->闯关().音感测试最高成绩, level);
    }
    listen();
    answer({});
    EXPECT_EQ(text("按钮2文本"), "确定(18分)");
    click(named("提交"));
    EXPECT_EQ(pitch(), nullptr);
    e().frame();
    // The rhythm test of the same run follows, at level 1 of a challenge run.
    auto* rhythm = UI::单例().获取面板<节奏感测试>("UI/节奏感测试/节奏感测试");
    ASSERT_NE(rhythm, nullptr) << logText();
    EXPECT_EQ(rhythm->关卡, 1);
    EXPECT_EQ(rhythm->游戏类型, 0);
    // The save file holds the run with pitch level 3, as a fresh start reads it.
    eng::Log log;
    log.setQuiet(true);
    auto saved = 存档::单例().读取存档(dataDir.string(), log);
    ASSERT_TRUE(saved.当前闯关索引.has_value());
    EXPECT_EQ(saved.闯关字典.查找(*saved.当前闯关索引)->音感测试最高成绩, 3);
    EXPECT_EQ(saved.闯关字典.查找(*saved.当前闯关索引)->节奏感测试最高成绩, 0);
    EXPECT_NE(UI::单例().获取面板<面板>("UI/首页/首页"), nullptr);
}

TEST_F(PitchTest, FailingTheFirstChallengeLevelScoresZero) {
    click(homeButton("闯关模式"));
    listen();
    answer({});
    EXPECT_EQ(text("按钮2文本"), "确定(0分)");
}

TEST_F(PitchTest, PassingLevelTenStoresTenAndLeaves) {
    click(homeButton("闯关模式"));
    pitch()->初始化(10, 0, 0);
    listen();
    answer(pitch()->当前关卡音色);
    click(named("提交"));
    EXPECT_EQ(pitch(), nullptr);
    eng::Log log;
    log.setQuiet(true);
    auto saved = 存档::单例().读取存档(dataDir.string(), log);
    EXPECT_EQ(saved.闯关字典.查找(*saved.当前闯关索引)->音感测试最高成绩, 10);
}

}  // namespace

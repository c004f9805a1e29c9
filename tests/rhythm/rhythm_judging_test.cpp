// The rhythm test's judging (correct, extra and missed keys with their looks and marks), both
// modes' result buttons, revive, the challenge climb with its saves, and late marks dropped.
#include <gtest/gtest.h>

#include <filesystem>

#include "pitch/音感测试.h"
#include "records/存档.h"
#include "records/玩家.h"
#include "rhythm_fixture.h"

namespace {

// Asset paths that look() is compared with. kLit is the picture a key takes when marked and keeps
// when judged correct, so it alone does not show that judging has happened.
constexpr const char* kLit = "图片/选中方块";
constexpr const char* kWrong = "图片/错误方块";
constexpr const char* kMissed = "图片/漏选方块";

struct JudgingCase {
    const char* name;
    int level;
    bool extra;    // mark a beat that is silent on its row
    bool dropOne;  // leave one sounding beat unmarked
    // The 测试状态 expected after submitting: 2 for an exact answer, 1 as soon as there is one error
    // of either kind.
    int state;
};

class RhythmJudgingTest : public RhythmTest, public ::testing::WithParamInterface<JudgingCase> {};

TEST_P(RhythmJudgingTest, MarksCorrectExtraAndMissedKeys) {
    const auto& c = GetParam();
    auto* p = openFreePlay(c.level);
    listen();
    // A copy, edited below into the answer to give. The panel's own 当前关卡音色 stays unedited and
    // serves as the reference when the expected marks are worked out.
    auto pattern = p->当前关卡音色;
    std::string missed, extra;
    if (c.dropOne) {
        // front() needs a kick in the pattern, so the rows that set dropOne stay at level 1, which
        // has five.
        auto& kick = pattern["kick"];  // every level but 2 may leave kick empty; level 1 never
        missed = "kick" + std::to_string(kick.front());
        kick.erase(kick.begin());
    }
    // Takes the first silent clap beat: with claps on 1 and 5 it would be clap2. The loop stops
    // once extra is filled, so exactly one wrong key is added.
    if (c.extra)
        for (int b = 1; b <= 16 && extra.empty(); ++b)
            if (!has(pattern["clap"], b))
                extra = "clap" + std::to_string(b), pattern["clap"].push_back(b);
    // Marked beat by beat from the right, so the marking order differs from the pattern's.
    for (int b = 16; b >= 1; --b)
        for (const auto& [t, beats] : pattern)
            if (has(beats, b)) mark(t, b);
    click(named("提交"));
    EXPECT_EQ(p->测试状态, c.state);
    // Each altered key counts once, so the row with both an extra clap and a dropped kick expects
    // 2.
    EXPECT_EQ(p->错误数量, int(!extra.empty()) + int(!missed.empty()));
    EXPECT_FALSE(p->按键可点);
    e().frame();  // the marks arrive a frame later
    for (const std::string t : {"clap", "hat", "kick"})
        for (int b = 1; b <= 16; ++b) {
            // Keys are named by timbre and beat, as in "kick5", the same form that missed and
            // extra hold, so the three can be compared directly.
            const std::string k = t + std::to_string(b);
            std::vector<std::string> want;
            // A mark on a silent beat is wrong; a sounding beat left unmarked is missed, a
            // look of its own: both count as errors.
            if (k == extra)
                want = {"错"};
            else if (k == missed)
                want = {"漏"};
            else if (has(p->当前关卡音色.at(t), b))
                want = {"对"};
            EXPECT_EQ(marksOn(t, b), want) << k;
            // A silent key left unmarked still shows its row's own picture, such as 图片/hat; the
            // others follow the mark expected above.
            EXPECT_EQ(look(t, b), want.empty()      ? "图片/" + t
                                  : want[0] == "对" ? kLit
                                  : want[0] == "漏" ? kMissed
                                                    : kWrong)
                << k;
        }
    // Whether clap1 was marked depends on the pattern, so the look is compared with itself. A live
    // key would toggle either way and change the look and the count of clap marks.
    const std::string before = look("clap", 1);
    mark("clap", 1);  // judged: keys dead
    EXPECT_EQ(look("clap", 1), before);
    EXPECT_EQ(p->玩家点击按键.at("clap").size(), pattern["clap"].size());
    // The replay and submit buttons are reused for the result: only their labels change, while
    // their object names stay 再听一遍 and 提交.
    EXPECT_EQ(text("按钮1文本"), c.state == 2 ? "您的节奏感很棒" : "看广告复活");
    EXPECT_EQ(text("按钮2文本"), "确定");
}

// The last argument turns each row's name into the test's name, so names must be unique and made
// of ASCII letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Answers, RhythmJudgingTest,
                         ::testing::Values(JudgingCase{"ExactLevel1", 1, false, false, 2},
                                           JudgingCase{"ExactLevel8", 8, false, false, 2},
                                           JudgingCase{"AnExtraClap", 3, true, false, 1},
                                           JudgingCase{"AMissedKick", 1, false, true, 1},
                                           JudgingCase{"Both", 1, true, true, 1}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(RhythmTest, NoMarksAtLevelOneIsFiveMissedKicks) {
    auto* p = openFreePlay(1);
    listen();
    click(named("提交"));
    EXPECT_EQ(p->错误数量, 5);
    e().frame();
    int missed = 0, other = 0;
    // Searches all 48 keys, not just the kick row, so a stray mark elsewhere would show up in
    // other.
    for (const std::string t : {"clap", "hat", "kick"})
        for (int b = 1; b <= 16; ++b)
            for (const auto& m : marksOn(t, b))
                (m == "漏" ? missed : other)++;
    EXPECT_EQ(missed, 5);
    EXPECT_EQ(other, 0);
}

TEST_F(RhythmTest, LeavingOutOneHatFailsFromLevelThree) {
    auto* p = openFreePlay(3);
    listen();
    // Walks a copy of the pattern, so nothing the clicks do to the panel can disturb the loop. The
    // single error expected below relies on a hat sounding on beat 7.
    for (const auto& [t, beats] : std::map(p->当前关卡音色))
        for (int b : beats)
            if (!(t == "hat" && b == 7)) mark(t, b);
    click(named("提交"));
    EXPECT_EQ(p->测试状态, 1);
    EXPECT_EQ(p->错误数量, 1);
}

struct LeavingCase {
    const char* name;
    bool pass;
    // The object name of the button to click, not the label it shows by then. A failed level has
    // no row for 再听一遍, because there that button offers a revival instead of leaving.
    const char* button;
};
class RhythmLeavingTest : public RhythmTest, public ::testing::WithParamInterface<LeavingCase> {};

TEST_P(RhythmLeavingTest, FreePlayClosesAndSavesNothing) {
    const auto& c = GetParam();
    // Starts from a player without a run, so that the same check after leaving shows that free
    // play created none.
    ASSERT_FALSE(资源::单例().玩家->当前闯关索引.has_value());
    openFreePlay(2);
    listen();
    if (c.pass)
        answerPattern();
    else
        click(named("提交"));
    EXPECT_EQ(text("按钮2文本"), "确定");  // no points in free play
    click(named(c.button));
    EXPECT_EQ(rhythm(), nullptr);
    // Gives a save put off to the next frame time to appear before its absence is checked.
    e().frame();
    EXPECT_FALSE(std::filesystem::exists(dataDir / "cd.txt"));
    // No challenge record was made or touched.
    EXPECT_FALSE(资源::单例().玩家->当前闯关索引.has_value());
    EXPECT_EQ(资源::单例().玩家->闯关字典.大小(), 0u);
    EXPECT_NE(UI::单例().获取面板<面板>("UI/首页/首页"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Buttons, RhythmLeavingTest,
                         ::testing::Values(LeavingCase{"PassButton1", true, "再听一遍"},
                                           LeavingCase{"PassButton2", true, "提交"},
                                           LeavingCase{"FailButton2", false, "提交"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(RhythmTest, ReviveReplaysTheSamePatternWithTwoFreshReplays) {
    e().prefs().setInt("mmmmmgg", 1);  // the video is granted at once
    auto* p = openFreePlay(4);
    listen();
    auto pattern = p->当前关卡音色;
    // Spends one replay first, so the 2 expected after the revival shows a refill and not an
    // untouched count.
    click(named("再听一遍"));
    listen();
    // These two marks are too few to pass, and they give the revival something to clear.
    mark("kick", 16);
    mark("clap", 16);
    click(named("提交"));
    ASSERT_EQ(p->测试状态, 1);
    // The same button as the replay above; what it does depends on 测试状态, which is now 1.
    click(named("再听一遍"));  // 看广告复活
    EXPECT_EQ(p->测试状态, 0);
    EXPECT_EQ(p->当前关卡音色, pattern);
    EXPECT_EQ(p->关卡, 4);
    EXPECT_EQ(p->游戏类型, 1);
    EXPECT_EQ(p->重播次数, 2);
    EXPECT_EQ(text("按钮1文本"), "再听一遍（剩余2遍）");
    EXPECT_EQ(text("按钮2文本"), "确定提交");
    for (const auto& [t, marks] : p->玩家点击按键)
        EXPECT_TRUE(marks.empty()) << t;
    e().frame();
    for (const std::string t : {"clap", "hat", "kick"})
        for (int b = 1; b <= 16; ++b)
            EXPECT_TRUE(marksOn(t, b).empty()) << t << b;
    // The revival plays the level again, so its playback must end before the keys take marks.
    listen();
    answerPattern();
    EXPECT_EQ(p->测试状态, 2);
}

TEST_F(RhythmTest, ReviveWithoutAVideoStaysFailed) {
    auto* p = openFreePlay(1);
    listen();
    click(named("提交"));
    click(named("再听一遍"));  // no video ready yet
    EXPECT_EQ(p->测试状态, 1);
    EXPECT_EQ(text("按钮1文本"), "看广告复活");
}

TEST_F(RhythmTest, MarksArrivingAfterANewSetUpARevivalOrTheEndAreDropped) {
    auto* p = openFreePlay(1);
    listen();
    click(named("提交"));
    // Called with no frame run since the submission, so the five missed marks of level 1 are still
    // due when level 2 is set up.
    p->初始化(2, 1, 0);  // before the five clones arrive
    e().runFrames(3);
    for (const std::string t : {"clap", "hat", "kick"})
        for (int b = 1; b <= 16; ++b)
            EXPECT_TRUE(marksOn(t, b).empty()) << t << b;
    listen();
    click(named("提交"));
    // Closes the panel while the marks of the second submission are still due.
    UI::单例().隐藏面板(kPanel);
    e().runFrames(3);
    EXPECT_EQ(world().findRoot("错"), nullptr);  // destroyed, not left about
}

// A challenge run reached as a player reaches it: the pitch test failed at level 1 and confirmed.
class RhythmChallengeTest : public RhythmTest {
  protected:
    // Returns void because the ASSERT macros need it. The first click on 提交 judges the pitch test,
    // the second confirms the result, and the rhythm panel then opens within a few frames.
    void enterFromPitchTest() {
        click(UI::单例().获取面板<面板>("UI/首页/首页")->UI对象.at("闯关模式").对象);
        auto* pitch = UI::单例().获取面板<音感测试>("UI/音感测试/音感测试");
        ASSERT_NE(pitch, nullptr);
        e().runFor(3.0 + 0.5 + 0.05);
        click(pitch->UI对象.at("提交").对象);  // nothing picked: failed
        click(pitch->UI对象.at("提交").对象);  // 确定(0分)
        for (int i = 0; i < 10 && !rhythm(); ++i)
            e().frame();
        ASSERT_NE(rhythm(), nullptr) << logText();
        EXPECT_EQ(UI::单例().获取面板<面板>("UI/音感测试/音感测试"), nullptr);
    }
    // The live record in memory; savedRun() reads the file afresh instead, so a test can tell a
    // changed score from a saved one.
    闯关& run() { return 资源::单例().玩家->闯关(); }
    闯关 savedRun() {
        eng::Log log;
        log.setQuiet(true);
        auto saved = 存档::单例().读取存档(dataDir.string(), log);
        EXPECT_TRUE(saved.当前闯关索引.has_value());
        // Returned by value, since the loaded record it comes from ends with this function.
        return *saved.闯关字典.查找(*saved.当前闯关索引);
    }
};

TEST_F(RhythmChallengeTest, FailingLevelOneScoresZeroAndConfirmingSavesAndGoesHome) {
    enterFromPitchTest();
    EXPECT_EQ(rhythm()->关卡, 1);
    EXPECT_EQ(rhythm()->游戏类型, 0);
    listen();
    click(named("提交"));
    EXPECT_EQ(text("按钮2文本"), "确定(0分)");
    // With the earlier file gone, the one found below can only come from confirming the rhythm
    // result.
    std::filesystem::remove(dataDir / "cd.txt");  // the pitch test's save
    click(named("提交"));
    EXPECT_EQ(rhythm(), nullptr);
    e().frame();
    ASSERT_TRUE(std::filesystem::exists(dataDir / "cd.txt"));  // saved on the confirmation
    EXPECT_EQ(savedRun().节奏感测试最高成绩, 0);
    EXPECT_NE(UI::单例().获取面板<面板>("UI/首页/首页"), nullptr);
}

TEST_F(RhythmChallengeTest, FiveLevelsPassedThenAFailureShowsTwentyPoints) {
    enterFromPitchTest();
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        listen();
        answerPattern();
        ASSERT_EQ(rhythm()->测试状态, 2);
        EXPECT_EQ(text("按钮1文本"), "您的节奏感很棒");
        EXPECT_EQ(text("按钮2文本"), "确定");
        // Levels 1, 3 and 5 go on through 提交, levels 2 and 4 through 再听一遍.
        click(named(level % 2 ? "提交" : "再听一遍"));  // both go on
        EXPECT_EQ(rhythm()->关卡, level + 1);
        EXPECT_EQ(run().节奏感测试最高成绩, level);
        EXPECT_EQ(savedRun().节奏感测试最高成绩, level);  // saved after every pass
        EXPECT_EQ(rhythm()->重播次数, 2);
    }
    listen();
    click(named("提交"));
    // The label shows points while the record holds the level: a stored 5 reads as 20 points here.
    EXPECT_EQ(text("按钮2文本"), "确定(20分)");
}

TEST_F(RhythmChallengeTest, PassingLevelTenStoresTenSavesAndEndsTheRun) {
    enterFromPitchTest();
    // Jumps straight to the last level; the second argument 0 keeps it a challenge, where free
    // play passes 1.
    rhythm()->初始化(10, 0, 0);
    listen();
    answerPattern();
    ASSERT_EQ(rhythm()->测试状态, 2);
    click(named("再听一遍"));
    EXPECT_EQ(rhythm(), nullptr);  // no eleventh level
    e().frame();
    EXPECT_EQ(savedRun().节奏感测试最高成绩, 10);
    // Ten is stored although only one level was passed here, so the score is the level reached and
    // not a count of passes.
    EXPECT_EQ(run().节奏感测试最高成绩, 10);
    EXPECT_NE(UI::单例().获取面板<面板>("UI/首页/首页"), nullptr);
}

}  // namespace

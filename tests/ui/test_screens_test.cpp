// One table over both test screens (pitch and rhythm, on their shared base 测试面板): the
// answering, pass, fail, replay, revive and confirm transitions in a challenge run and in free
// play, the captions each state shows, where each leads, and the judged answers handed to the
// listener.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "pitch/音感测试.h"
#include "records/玩家.h"
#include "records/资源.h"
#include "rhythm/节奏感测试.h"
#include "support/engine_fixture.h"
#include "support/game_start.h"
#include "ui/UI.h"

namespace {

// Runs a table of step sequences against both screens and checks where each one ends. For every
// row and screen, open shows the panel at level 1, run turns each Step into waiting or a click,
// and the test body then compares the panel's state, the recorded level and the answers collected
// by the listener. The expected notes are read from the panel itself, so the rows need no fixed
// level content. The playback has to be waited out with Listen before the next click, which is why
// the rows put Listen first and again after a replay.
enum class Screen { Pitch, Rhythm };
// Replay and Button1 click the same button, and Wrong and Button2 do too; the two names say what
// the press means in the state reached. After a fail, for example, Button1 revives instead of
// replaying.
enum class Step { Listen, Replay, Right, Wrong, Button1, Button2 };
enum class Leads { Stays, NextLevel, Closed };

// A judged answer as the listener should see it ("played" and "picked" compared with the level's
// notes: the whole of them, or none).
struct Answer {
    bool passed;
    bool pickedAll;  // else none was picked
    // Counted afresh after a revive: a replay, a fail, a revive and a pass give 1 for the first
    // answer and 0 for the second.
    int replaysUsed;
    bool revived;
};

struct Case {
    const char* name;
    游戏模式 mode;
    std::vector<Step> steps;
    // In the rows, 0 is answering, 1 failed and 2 passed.
    int state;  // 测试状态 after the steps (when the screen stays)
    // Replays left, not used: a level starts with 2, and both a revive and the next level bring it
    // back to 2.
    int replays;
    // Captions; "{praise}" is the screen's praise after a pass.
    const char* one;
    const char* two;
    Leads leads;
    // One entry per judged submission. Pressing the submit button again after a pass or fail only
    // confirms, so FailThenConfirmEndsThePart presses it twice and lists one answer.
    std::vector<Answer> answers;
    // Whether "再听一遍" takes presses at the end (unchecked while a playback runs): at 0 replays
    // it looks disabled as it is.
    std::optional<bool> button1Open{};
};

using S = Step;
constexpr 游戏模式 kRun = 游戏模式::闯关;
constexpr 游戏模式 kFree = 游戏模式::自由体验;
const char* const kAnswering = "再听一遍（剩余2遍）";

// Rows that end Closed carry 0 and "" as fillers, since no panel is left to compare. In
// ReplaysUntilNoneLeft the third Replay is pressed at 0 and must leave the count there.
// NoReplayLeftThenFailCanRevive expects 0 replays left, 2 used, and yet an open first button,
// because that button now offers the revive.
const Case kCases[] = {
    {"Answering", kRun, {S::Listen}, 0, 2, kAnswering, "确定提交", Leads::Stays, {}, true},
    {"AnsweringFree", kFree, {S::Listen}, 0, 2, kAnswering, "确定提交", Leads::Stays, {}, true},
    {"ReplaysUntilNoneLeft",
     kRun,
     {S::Listen, S::Replay, S::Listen, S::Replay, S::Listen, S::Replay},
     0,
     0,
     "再听一遍（剩余0遍）",
     "确定提交",
     Leads::Stays,
     {},
     false},
    {"NoReplayLeftThenFailCanRevive",
     kRun,
     {S::Listen, S::Replay, S::Listen, S::Replay, S::Listen, S::Wrong},
     1,
     0,
     "看广告复活",
     "确定(0分)",
     Leads::Stays,
     {{false, false, 2, false}},
     true},
    {"NoReplayLeftRevivedReplaysAgain",
     kRun,
     {S::Listen, S::Replay, S::Listen, S::Replay, S::Listen, S::Wrong, S::Button1, S::Listen},
     0,
     2,
     kAnswering,
     "确定提交",
     Leads::Stays,
     {{false, false, 2, false}},
     true},
    {"NoReplayLeftPassedNextLevelReplaysAgain",
     kRun,
     {S::Listen, S::Replay, S::Listen, S::Replay, S::Listen, S::Right, S::Button1, S::Listen},
     0,
     2,
     kAnswering,
     "确定提交",
     Leads::NextLevel,
     {{true, true, 2, false}},
     true},
    {"Pass",
     kRun,
     {S::Listen, S::Right},
     2,
     2,
     "{praise}",
     "确定",
     Leads::Stays,
     {{true, true, 0, false}}},
    {"PassFree",
     kFree,
     {S::Listen, S::Right},
     2,
     2,
     "{praise}",
     "确定",
     Leads::Stays,
     {{true, true, 0, false}}},
    {"Fail",
     kRun,
     {S::Listen, S::Wrong},
     1,
     2,
     "看广告复活",
     "确定(0分)",
     Leads::Stays,
     {{false, false, 0, false}},
     true},
    {"FailFree",
     kFree,
     {S::Listen, S::Wrong},
     1,
     2,
     "看广告复活",
     "确定",
     Leads::Stays,
     {{false, false, 0, false}}},
    {"PassThenButton1GoesOn",
     kRun,
     {S::Listen, S::Right, S::Button1},
     0,
     2,
     kAnswering,
     "确定提交",
     Leads::NextLevel,
     {{true, true, 0, false}}},
    {"PassThenButton2GoesOn",
     kRun,
     {S::Listen, S::Right, S::Button2},
     0,
     2,
     kAnswering,
     "确定提交",
     Leads::NextLevel,
     {{true, true, 0, false}}},
    {"PassThenButton1ClosesFree",
     kFree,
     {S::Listen, S::Right, S::Button1},
     0,
     0,
     "",
     "",
     Leads::Closed,
     {{true, true, 0, false}}},
    {"PassThenButton2ClosesFree",
     kFree,
     {S::Listen, S::Right, S::Button2},
     0,
     0,
     "",
     "",
     Leads::Closed,
     {{true, true, 0, false}}},
    {"FailThenConfirmEndsThePart",
     kRun,
     {S::Listen, S::Wrong, S::Button2},
     0,
     0,
     "",
     "",
     Leads::Closed,
     {{false, false, 0, false}}},
    {"FailThenConfirmClosesFree",
     kFree,
     {S::Listen, S::Wrong, S::Button2},
     0,
     0,
     "",
     "",
     Leads::Closed,
     {{false, false, 0, false}}},
    {"FailThenReviveTriesAgain",
     kRun,
     {S::Listen, S::Wrong, S::Button1},
     0,
     2,
     kAnswering,
     "确定提交",
     Leads::Stays,
     {{false, false, 0, false}}},
    {"ReplayedFailedRevivedPassedFree",
     kFree,
     {S::Listen, S::Replay, S::Listen, S::Wrong, S::Button1, S::Listen, S::Right},
     2,
     2,
     "{praise}",
     "确定",
     Leads::Stays,
     {{false, false, 1, false}, {true, true, 0, true}}},
};

class TestScreensTest : public testsupport::EngineTest,
                        public ::testing::WithParamInterface<std::tuple<Screen, Case>> {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::startTheGame(e())) << logText();
        e().prefs().setInt("mmmmmgg", 1);  // a video is granted at once
        // The listener is registered on the class, not on one panel, so it can be set before a
        // panel exists and hears whichever screen is opened.
        测试面板::监听作答(
            [this](const 测试面板&, const 测试面板::答卷& 答) { answers.push_back(答); });
    }
    void TearDown() override {
        // The listener captured this fixture, so it is removed before the fixture and its answers
        // vector are destroyed.
        测试面板::监听作答({});
        EngineTest::TearDown();
    }

    Screen screen() const { return std::get<0>(GetParam()); }
    const char* path() const {
        return screen() == Screen::Pitch ? "UI/音感测试/音感测试" : "UI/节奏感测试/节奏感测试";
    }
    std::string praise() const {
        return screen() == Screen::Pitch ? "您的音感很棒" : "您的节奏感很棒";
    }
    // Looked up afresh on each call, because a step may close the panel; null means it is not
    // shown.
    测试面板* panel() { return UI::单例().获取面板<测试面板>(path()); }
    // Null on the rhythm screen, and also when no panel is shown; level and notes use that to pick
    // their branch, so both need an open panel.
    音感测试* pitch() { return dynamic_cast<音感测试*>(panel()); }
    节奏感测试* rhythm() { return dynamic_cast<节奏感测试*>(panel()); }

    void open(游戏模式 mode) {
        资源::单例().玩家->开始新闯关();  // a run to record in; free play must leave it alone
        auto setUp = [mode](测试面板* p) { p->初始化(1, mode, false); };
        if (screen() == Screen::Pitch)
            UI::单例().显示面板<音感测试>(path(), UI层级::中层, eng::Callback<音感测试*>(setUp));
        else
            UI::单例().显示面板<节奏感测试>(path(), UI层级::中层,
                                            eng::Callback<节奏感测试*>(setUp));
        // The panel may not be there on the frame it is asked for. The wait gives up after ten
        // frames, and the caller's ASSERT reports the failure.
        for (int i = 0; i < 10 && !panel(); ++i)
            e().frame();
    }
    int level() { return pitch() ? pitch()->当前关卡 : rhythm()->关卡; }
    // Reads the player's record rather than the panel, so it still works after the screen has
    // closed.
    int recorded() {
        const auto& run = 资源::单例().玩家->闯关();
        return screen() == Screen::Pitch ? run.音感测试最高成绩 : run.节奏感测试最高成绩;
    }
    // The level's notes as key names, in the order the screen judges them.
    std::vector<std::string> notes() {
        std::vector<std::string> out;
        if (auto* p = pitch()) {
            // Scanning the keys upwards gives ascending order without duplicates, however the
            // level stores them: 7 and 3 come out as "3", "7". The test compares these lists by
            // equality, so the order matters.
            for (int k = 1; k <= 25; ++k)
                if (std::find(p->当前关卡音色.begin(), p->当前关卡音色.end(), k) !=
                    p->当前关卡音色.end())
                    out.push_back(std::to_string(k));
            return out;
        }
        // Beat first, then timbre: everything on beat 1 comes before anything on beat 2.
        for (int b = 1; b <= 16; ++b)
            for (const auto& s : 节奏感测试::音色()) {
                const auto& beats = rhythm()->当前关卡音色[s];
                if (std::find(beats.begin(), beats.end(), b) != beats.end())
                    out.push_back(节奏感测试::键名(s, b));
            }
        return out;
    }
    eng::GameObject* named(const std::string& n) { return panel()->UI对象.at(n).对象; }
    std::string caption(const char* n) { return named(n)->getComponent<eng::Text>()->text; }
    // The pitch wait grows with the level: 3.55 seconds at level 1, 4.05 at level 2. The rhythm
    // wait is fixed, and 7.41 equals 32 * 0.23 + 0.05.
    void listen() { e().runFor(screen() == Screen::Pitch ? 3.0 + 0.5 * level() + 0.05 : 7.41); }

    void run(Step s) {
        switch (s) {
            case Step::Listen:
                listen();
                return;
            case Step::Replay:
            case Step::Button1:
                click(named("再听一遍"));
                return;
            case Step::Right:
                for (const auto& k : notes())
                    click(named(k));
                click(named("提交"));
                return;
            case Step::Wrong:  // nothing picked: every note is missed
            case Step::Button2:
                click(named("提交"));
                return;
        }
    }

    std::vector<测试面板::答卷> answers;
};

TEST_P(TestScreensTest, StepsLeadWhereTheTableSays) {
    const Case& c = std::get<1>(GetParam());
    open(c.mode);
    ASSERT_NE(panel(), nullptr) << logText();
    // Taken before the steps run, because they may close the panel or move on to another level's
    // notes.
    const std::vector<std::string> played = notes();
    // With no notes, Right and Wrong would submit the same empty answer and the row would prove
    // nothing.
    ASSERT_FALSE(played.empty());
    for (Step s : c.steps)
        run(s);
    e().frame();  // a closed panel is gone after the frame

    switch (c.leads) {
        case Leads::Closed:
            EXPECT_EQ(panel(), nullptr) << "the screen did not close";
            break;
        case Leads::NextLevel:
            ASSERT_NE(panel(), nullptr);
            EXPECT_EQ(level(), 2);
            EXPECT_EQ(recorded(), 1) << "the pass was not recorded";
            break;
        case Leads::Stays:
            ASSERT_NE(panel(), nullptr);
            EXPECT_EQ(level(), 1);
            // A revive has to offer the same notes again, not a newly made level.
            EXPECT_EQ(notes(), played) << "the level's notes changed";
            break;
    }
    if (c.leads != Leads::Closed) {
        EXPECT_EQ(panel()->测试状态, c.state);
        EXPECT_EQ(panel()->游戏类型, c.mode == 游戏模式::闯关 ? 0 : 1);
        EXPECT_EQ(panel()->重播次数, c.replays);
        std::string one = c.one;
        // One row serves both screens, so the praise is filled in here for the screen under test.
        if (one == "{praise}") one = praise();
        EXPECT_EQ(caption("按钮1文本"), one);
        EXPECT_EQ(caption("按钮2文本"), c.two);
        if (c.button1Open) {
            EXPECT_EQ(named("再听一遍")->getComponent<eng::Button>()->interactable, *c.button1Open);
        }
    }
    // Outside the block above so that free play rows which closed the screen are checked too.
    if (c.mode == 游戏模式::自由体验) {
        EXPECT_EQ(recorded(), 0) << "free play recorded a pass";
    }

    // Fatal on a mismatch, since the loop indexes both lists with the same i.
    ASSERT_EQ(answers.size(), c.answers.size()) << "one judged answer per submission";
    for (size_t i = 0; i < answers.size(); ++i) {
        SCOPED_TRACE("answer " + std::to_string(i + 1));
        const auto& got = answers[i];
        const Answer& want = c.answers[i];
        // No row submits again after moving to level 2, so every judged answer belongs to level 1.
        EXPECT_EQ(got.关卡, 1);
        EXPECT_EQ(got.模式, c.mode);
        EXPECT_EQ(got.通过, want.passed);
        EXPECT_EQ(got.播放, played);
        EXPECT_EQ(got.选择, want.pickedAll ? played : std::vector<std::string>{});
        // A missed note counts as one error, so three notes with none picked give 3.
        EXPECT_EQ(got.错误数量, want.passed ? 0 : static_cast<int>(played.size()));
        EXPECT_EQ(got.重播已用, want.replaysUsed);
        EXPECT_EQ(got.复活, want.revived);
    }
}

// The screen prefix keeps names unique across the product, as GoogleTest requires: "PitchPass" and
// "RhythmPass".
std::string caseName(const ::testing::TestParamInfo<std::tuple<Screen, Case>>& row) {
    return std::string(std::get<0>(row.param) == Screen::Pitch ? "Pitch" : "Rhythm") +
           std::get<1>(row.param).name;
}

INSTANTIATE_TEST_SUITE_P(Table, TestScreensTest,
                         ::testing::Combine(::testing::Values(Screen::Pitch, Screen::Rhythm),
                                            ::testing::ValuesIn(kCases)),
                         caseName);

}  // namespace

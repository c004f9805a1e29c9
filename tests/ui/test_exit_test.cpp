// The way out of every test screen (pitch, rhythm, an exercise; in a challenge run, free play
// and practice), by Escape and by a click on "返回": free play and practice leave at once, a
// challenge run asks "结束本次闯关？" first, and each of its answers (是, Return; 否, Escape) does
// what it says. Whatever was sounding when the screen was left is silent in the mix after it.
// Also: a confirmed exit keeps the saved pass, and the line of instruction under the level line
// goes after a pass, for good.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "exercises/练习面板.h"
#include "pitch/音感测试.h"
#include "records/存档.h"
#include "records/玩家.h"
#include "records/资源.h"
#include "support/engine_fixture.h"
#include "support/game_start.h"
#include "support/key_press.h"
#include "ui/UI.h"
#include "ui/导航.h"
#include "ui/测试面板.h"

namespace {

enum class Screen { Pitch, Rhythm, Exercise };
enum class Mode { Run, Free, Practice };
enum class Way { Escape, Click };
// After the confirm: none asked (it is not shown), or its answers.
enum class Answer { None, ClickYes, Return, ClickNo, Escape, TabToNoThenReturn };

struct Case {
    const char* name;
    Screen screen;
    Mode mode;
    Way way;
    Answer answer;
    bool left;  // the test screen is gone at the end
};

const Case kCases[] = {
    {"PitchFreeEscape", Screen::Pitch, Mode::Free, Way::Escape, Answer::None, true},
    {"PitchFreeClick", Screen::Pitch, Mode::Free, Way::Click, Answer::None, true},
    {"RhythmFreeEscape", Screen::Rhythm, Mode::Free, Way::Escape, Answer::None, true},
    {"RhythmFreeClick", Screen::Rhythm, Mode::Free, Way::Click, Answer::None, true},
    {"PracticeEscape", Screen::Pitch, Mode::Practice, Way::Escape, Answer::None, true},
    {"PracticeClick", Screen::Pitch, Mode::Practice, Way::Click, Answer::None, true},
    {"ExerciseEscape", Screen::Exercise, Mode::Free, Way::Escape, Answer::None, true},
    {"ExerciseClick", Screen::Exercise, Mode::Free, Way::Click, Answer::None, true},
    {"PitchRunEscapeThenYes", Screen::Pitch, Mode::Run, Way::Escape, Answer::ClickYes, true},
    {"PitchRunClickThenReturn", Screen::Pitch, Mode::Run, Way::Click, Answer::Return, true},
    {"PitchRunEscapeThenNo", Screen::Pitch, Mode::Run, Way::Escape, Answer::ClickNo, false},
    {"PitchRunEscapeTwice", Screen::Pitch, Mode::Run, Way::Escape, Answer::Escape, false},
    {"RhythmRunEscapeThenReturn", Screen::Rhythm, Mode::Run, Way::Escape, Answer::Return, true},
    {"RhythmRunClickThenYes", Screen::Rhythm, Mode::Run, Way::Click, Answer::ClickYes, true},
    {"RhythmRunClickThenEscape", Screen::Rhythm, Mode::Run, Way::Click, Answer::Escape, false},
    {"PitchRunTabToNoThenReturn", Screen::Pitch, Mode::Run, Way::Escape, Answer::TabToNoThenReturn,
     false},
};

constexpr const char* kPitch = "UI/音感测试/音感测试";
constexpr const char* kRhythm = "UI/节奏感测试/节奏感测试";
constexpr const char* kConfirm = "UI/结束确认/结束确认";
constexpr const char* kHome = "UI/首页/首页";

class TestExitTest : public testsupport::EngineTest, public ::testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        makeEngine(1.0 / 60.0, /*withMixer=*/true);
        ASSERT_TRUE(testsupport::startTheGame(e())) << logText();
    }

    const char* path() const {
        switch (GetParam().screen) {
            case Screen::Pitch:
                return kPitch;
            case Screen::Rhythm:
                return kRhythm;
            case Screen::Exercise:
                return 练习面板::模板之于(练习种类::音程);
        }
        return "";
    }
    测试面板* test() { return UI::单例().获取面板<测试面板>(path()); }
    面板* confirm() { return UI::单例().获取面板<面板>(kConfirm); }
    eng::GameObject* in(面板* p, const std::string& n) {
        auto it = p->UI对象.find(n);
        return it == p->UI对象.end() ? nullptr : it->second.对象;
    }
    eng::GameObject* homeButton(const std::string& n) {
        return in(UI::单例().获取面板<面板>(kHome), n);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            e().frame();
    }

    // Opens the screen as a player does; the test is mid-playback when this returns.
    void open() {
        const Case& c = GetParam();
        if (c.mode == Mode::Run) {
            click(homeButton("闯关模式"));
            if (c.screen == Screen::Rhythm) {  // the pitch test failed and confirmed first
                e().runFor(3.6);
                click(in(test_(kPitch), "提交"));
                click(in(test_(kPitch), "提交"));
            }
        } else if (c.mode == Mode::Practice) {
            click(homeButton("弱项练习"));  // an empty log: the pitch test, practice
        } else if (c.screen == Screen::Exercise) {
            导航::当前()->打开练习(练习种类::音程, 1);
        } else {
            导航::当前()->体验(c.screen == Screen::Pitch ? 测试种类::音感 : 测试种类::节奏感, 1);
        }
        frames(3);
        // Mid-playback, notes sounding.
        e().runFor(c.screen == Screen::Rhythm ? 2.0 : c.screen == Screen::Exercise ? 0.8 : 3.2);
    }
    测试面板* test_(const char* p) { return UI::单例().获取面板<测试面板>(p); }

    void leave(Way w) {
        if (w == Way::Escape)
            testsupport::pressKey(e(), eng::Scancode::Escape);
        else
            click(in(test(), "返回"));
        e().frame();
    }
    void answer(Answer a) {
        switch (a) {
            case Answer::None:
                return;
            case Answer::ClickYes:
                click(in(confirm(), "是"));
                break;
            case Answer::ClickNo:
                click(in(confirm(), "否"));
                break;
            case Answer::Return:
                testsupport::pressKey(e(), eng::Scancode::Return);
                break;
            case Answer::Escape:
                testsupport::pressKey(e(), eng::Scancode::Escape);
                break;
            case Answer::TabToNoThenReturn:  // 是, then 否
                testsupport::pressKey(e(), eng::Scancode::Tab);
                testsupport::pressKey(e(), eng::Scancode::Tab);
                testsupport::pressKey(e(), eng::Scancode::Return);
                break;
        }
        e().frame();
    }
    // The loudest sample of the mix from `from` (engine time) on.
    float loudestFrom(double from) {
        const auto& s = mixer->captured();
        size_t at = static_cast<size_t>(std::max(0.0, from) * eng::Mixer::kRate) * 2;
        float m = 0;
        for (size_t i = at; i < s.size(); ++i)
            m = std::max(m, std::abs(s[i]));
        return m;
    }
};

TEST_P(TestExitTest, LeadsWhereTheTableSays) {
    const Case& c = GetParam();
    open();
    ASSERT_NE(test(), nullptr) << logText();
    ASSERT_GT(loudestFrom(e().time() - 0.3), 0.01f) << "nothing sounded before leaving";
    leave(c.way);

    if (c.mode == Mode::Run) {
        ASSERT_NE(confirm(), nullptr) << "a challenge run did not ask";
        EXPECT_NE(test(), nullptr) << "the run ended before the answer";
        EXPECT_EQ(in(confirm(), "问题")->getComponent<eng::Text>()->text, "结束本次闯关？");
    } else {
        EXPECT_EQ(confirm(), nullptr) << "free play or practice asked";
    }
    answer(c.answer);
    const double left = e().time();
    EXPECT_EQ(confirm(), nullptr) << "the confirm stayed";
    EXPECT_EQ(test() == nullptr, c.left);
    EXPECT_NE(UI::单例().获取面板<面板>(kHome), nullptr);

    if (c.left) {
        // What sounded (a note ringing, the next beat already placed) is faded out within
        // the look-ahead and the mixer's short ramp.
        e().runFor(1.5);
        EXPECT_LT(loudestFrom(left + mixer->lookAhead() + 0.02), 1e-4f)
            << "a sound went on after the screen was left";
    } else {
        // The test plays on: its playback ends and the buttons take answers.
        e().runFor(8.0);
        ASSERT_NE(test(), nullptr);
        EXPECT_TRUE(in(test(), "提交")->getComponent<eng::Button>()->interactable);
        EXPECT_EQ(test()->游戏类型, 0);
    }
}

std::string caseName(const ::testing::TestParamInfo<Case>& row) {
    return row.param.name;
}

INSTANTIATE_TEST_SUITE_P(Table, TestExitTest, ::testing::ValuesIn(kCases), caseName);

}  // namespace

namespace {

// The fixture of the cases below: the game started with its real start-up.
class TestExitRecord : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::startTheGame(e())) << logText();
    }
    void restart() {
        makeEngine();
        ASSERT_TRUE(testsupport::startTheGame(e())) << logText();
    }
    static eng::GameObject* in(面板* p, const std::string& n) {
        if (!p) return nullptr;
        auto it = p->UI对象.find(n);
        return it != p->UI对象.end() ? it->second.对象 : nullptr;
    }
    template <class T>
    T* shown(const char* path) {
        return UI::单例().获取面板<T>(path);
    }
    // The pitch test's notes picked, then submitted: passed.
    void passPitch() {
        auto* p = shown<音感测试>(kPitch);
        ASSERT_NE(p, nullptr);
        e().runFor(3.0 + 0.5 * p->当前关卡 + 0.05);
        for (int k : std::vector<int>(p->当前关卡音色))
            click(in(p, std::to_string(k)));
        click(in(p, "提交"));
    }
    bool lineShown(const char* path) {
        auto* o = in(UI::单例().获取面板<面板>(path), "操作说明");
        return o && o->activeInHierarchy();
    }
};

// A pass saved before the exit stays; the run's part never saved (its rhythm test) goes, and
// the record in play is the saved one.
TEST_F(TestExitRecord, ConfirmingKeepsWhatWasSavedAndNothingMore) {
    click(in(UI::单例().获取面板<面板>(kHome), "闯关模式"));
    passPitch();
    click(in(shown<测试面板>(kPitch), "提交"));  // 确定: recorded and saved, level 2
    testsupport::pressKey(e(), eng::Scancode::Escape);
    testsupport::pressKey(e(), eng::Scancode::Return);
    e().frame();
    ASSERT_EQ(shown<测试面板>(kPitch), nullptr);
    const ::玩家 saved = 存档::单例().读取存档();
    ASSERT_EQ(saved.闯关字典.大小(), 1u);
    EXPECT_EQ(saved.闯关字典.第(0).second.音感测试最高成绩, 1) << "the saved pass was lost";
    EXPECT_TRUE(*资源::单例().玩家 == saved) << "the record in play is not the saved one";
}

TEST_F(TestExitRecord, TheLineOfInstructionShowsUntilAPassAlsoAfterARestart) {
    导航::当前()->体验(测试种类::音感, 1);
    e().frame();
    EXPECT_TRUE(lineShown(kPitch));
    EXPECT_EQ(in(shown<面板>(kPitch), "操作说明")->getComponent<eng::Text>()->text,
              "选出你听到的音，然后确定提交");
    passPitch();
    EXPECT_FALSE(lineShown(kPitch)) << "still shown after the pass";
    e().frame();  // the preferences are written at the end of the frame
    restart();
    导航::当前()->体验(测试种类::音感, 1);
    e().frame();
    EXPECT_FALSE(lineShown(kPitch)) << "back after a restart";
    // The rhythm test's own line: not passed there yet, shown once its long note has gone.
    testsupport::pressKey(e(), eng::Scancode::Escape);
    e().frame();
    导航::当前()->体验(测试种类::节奏感, 1);
    e().frame();
    EXPECT_FALSE(lineShown(kRhythm)) << "over the demonstration's note";
    e().runFor(32 * 0.23 + 0.05);
    EXPECT_TRUE(lineShown(kRhythm));
    EXPECT_EQ(in(shown<面板>(kRhythm), "操作说明")->getComponent<eng::Text>()->text,
              "标出你听到的节拍，然后确定提交");
}

}  // namespace

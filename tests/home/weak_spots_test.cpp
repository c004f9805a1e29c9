// The weak-spots screen from a log of known answers: reached from the home screen and from the
// history, its figures (counts, confusions, accuracy by notes, per drum, on-beats), the keys and
// grid cells coloured by how often they go wrong, an item's figures on focus and under the
// pointer, the period filter, the empty log's message, and Escape.
#include "engine/loop/click.h"
#include "engine/loop/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "home/弱项分析.h"
#include "services/作答记录.h"
#include "support/engine_fixture.h"
#include "support/game_start.h"
#include "support/key_press.h"
#include "ui/UI.h"
#include "ui/焦点.h"

namespace {

// Times are in milliseconds, so this is 24 * 3600 * 1000. The clock stands at noon of day 20000,
// and answers dated back by whole days also fall at noon, well away from midnight.
constexpr int64_t kDay = 86400000;
constexpr int64_t kNow = 20000 * kDay + int64_t{12} * 3600000;

// Builds one pitch answer. The level is the number of notes played, and the answer passes only
// when both key masks are equal, so an extra or a missing key fails it. Keys count in semitones
// from 1 for F3, which makes 5 A3, 7 B3 and 8 C4.
作答 pitch(const std::vector<int>& played, const std::vector<int>& picked, int64_t at) {
    作答 a;
    a.时间毫秒 = at;
    a.关卡 = static_cast<int>(played.size());
    a.播放 = 琴键掩码(played);
    a.回答 = 琴键掩码(picked);
    a.通过 = a.播放 == a.回答;
    return a;
}

// Each test runs in the started game with the clock fixed at kNow. The usual order is fill(), then
// openFromHome(), then the readers text(), shown(), cell() and colour(). The readers dereference
// screen() unchecked, so a test must first assert that the screen is open.
class WeakSpots : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::startTheGame(e())) << logText();
        // A constant clock keeps the period filter's day limits the same whenever the test runs.
        作答记录::单例().设时钟([] { return kNow; });
    }
    // B3 played 20 times today, each time taken for C4; A3 right 15 times ten days ago; kick 5
    // missed 3 times today.
    void fill() {
        auto& w = 作答记录::单例();
        for (int i = 0; i < 20; ++i)
            w.记下(pitch({7}, {8}, kNow));
        for (int i = 0; i < 15; ++i)
            w.记下(pitch({5}, {5}, kNow - 10 * kDay));
        for (int i = 0; i < 3; ++i) {
            作答 a;
            a.时间毫秒 = kNow;
            a.测试 = 测试种类::节奏感;
            // Only the played pattern is set and the answer keeps its default, so the kick on beat
            // 5 is reported as missed. Row 2 is the kick drum here.
            a.播放 = 节拍位(2, 5);
            w.记下(a);
        }
        ASSERT_TRUE(w.等写完(10));
    }
    // Null while the screen is not open; the tests use this to see it open and close.
    弱项分析* screen() { return UI::单例().获取面板<弱项分析>(弱项分析::模板); }
    // Clicks the home screen's button, then gives the panel up to 10 frames to appear. Returns
    // null if it has not, so callers assert on the result.
    弱项分析* openFromHome() {
        click(UI::单例().获取面板<面板>("UI/首页/首页")->UI对象.at("弱项分析").对象);
        for (int i = 0; i < 10 && !screen(); ++i)
            e().frame();
        return screen();
    }
    std::string text(const char* n) {
        return screen()->UI对象.at(n).对象->getComponent<eng::Text>()->text;
    }
    // False also when the object itself is on but a parent is hidden.
    bool shown(const char* n) { return screen()->UI对象.at(n).对象->activeInHierarchy(); }
    eng::GameObject* cell(const char* area, const std::string& name) {
        return screen()->UI对象.at(area).对象->findChild(name);
    }
    eng::Color colour(const char* area, const std::string& name) {
        return cell(area, name)->getComponent<eng::Image>()->color;
    }
};

// The two colour tests cannot both hold, since red must be above 0.8 in one and below 0.45 in the
// other. A grey fails both.
bool reddish(eng::Color c) {
    return c.r > 0.8f && c.g < 0.4f;
}
bool greenish(eng::Color c) {
    return c.g > 0.65f && c.r < 0.45f;
}

}  // namespace

TEST_F(WeakSpots, ShowsTheFiguresOfKnownAnswersAndColoursTheWeakKeysAndBeats) {
    fill();
    ASSERT_NE(openFromHome(), nullptr);
    EXPECT_EQ(text("范围文本"), "全部时间：音感 35 次作答，节奏感 3 次作答");
    // Only the first line, the top confusion, is compared; further lines may follow it.
    EXPECT_EQ(text("混淆文本").substr(0, text("混淆文本").find('\n')),
              "播放 B3，选了 C4：20 次（半音之差）");
    // rfind from position 0 is a starts-with check. All 35 pitch answers have one note and 15 are
    // right: 15 / 35 = 42.9%, shown as 43%.
    EXPECT_EQ(text("音数文本").rfind("1音 43%", 0), 0u) << text("音数文本");  // 15 of 35
    EXPECT_NE(text("鼓文本").find("底鼓 0%"), std::string::npos) << text("鼓文本");
    EXPECT_NE(text("鼓文本").find("重拍（1、5、9、13）0%"), std::string::npos) << text("鼓文本");
    EXPECT_FALSE(shown("空白文本"));

    EXPECT_TRUE(reddish(colour("琴键区", "琴键7"))) << "B3: always missed";
    // C4 was never played, so its red comes from the 20 wrong picks alone: wrong picks colour a
    // key as misses do.
    EXPECT_TRUE(reddish(colour("琴键区", "琴键8"))) << "C4: always picked wrongly";
    EXPECT_TRUE(greenish(colour("琴键区", "琴键5"))) << "A3: always right";
    auto grey = colour("琴键区", "琴键1");
    EXPECT_FALSE(reddish(grey) || greenish(grey)) << "F3: never played";
    EXPECT_TRUE(reddish(colour("网格区", "kick5")));
    // The neighbouring beat has no kick in the log, so this catches a colour put on the wrong
    // cell.
    EXPECT_FALSE(reddish(colour("网格区", "kick6")));

    // Figures on focus (the keyboard) and under the pointer (mouse and touch alike).
    焦点::单例().设为(cell("琴键区", "琴键7")->getComponent<eng::Button>());
    e().frame();
    EXPECT_EQ(text("详情"), "B3：播放 20 次，漏选 20 次；没播时被选 0 次；正确率 0%");
    // The focus is still on B3, so the next text also shows that the pointer's item replaces the
    // focused one.
    auto at = eng::canvasCenter(e(), *cell("琴键区", "琴键5"));
    ASSERT_TRUE(at);
    // Only a move is queued, without a press: hovering alone must bring up the figures.
    e().pointer().queueMove(*at);
    e().frame();
    e().frame();
    EXPECT_EQ(text("详情"), "A3：播放 15 次，漏选 0 次；没播时被选 0 次；正确率 100%");
    at = eng::canvasCenter(e(), *cell("网格区", "kick5"));
    e().pointer().queueMove(*at);
    e().frame();
    e().frame();
    EXPECT_EQ(text("详情"), "底鼓 第5拍（重拍）：出现 3 次，漏标 3 次；没有时被标 0 次；正确率 0%");
}

// The A3 answers are ten days old, so seven days leave 35 - 15 = 20 pitch answers while thirty
// days keep all 35. The rhythm answers are from today and count in every period.
TEST_F(WeakSpots, TheFilterCountsOnlyItsDays) {
    fill();
    ASSERT_NE(openFromHome(), nullptr);
    struct Case {
        const char* button;
        const char* line;
    } cases[] = {{"七天", "最近7天：音感 20 次作答，节奏感 3 次作答"},
                 {"三十天", "最近30天：音感 35 次作答，节奏感 3 次作答"},
                 {"全部", "全部时间：音感 35 次作答，节奏感 3 次作答"}};
    for (const auto& c : cases) {
        click(screen()->UI对象.at(c.button).对象);
        EXPECT_EQ(text("范围文本"), c.line) << c.button;
        // Compares two truth values: the seven-day period must be set after its own button and not
        // after the others.
        EXPECT_EQ(screen()->范围() == 统计范围::七天, std::string(c.button) == "七天");
    }
    // The loop ended on the whole log, so the short period has to be chosen again before looking
    // at the colours.
    click(screen()->UI对象.at("七天").对象);
    EXPECT_TRUE(greenish(colour("琴键区", "琴键5")) == false) << "A3's answers are older";
}

TEST_F(WeakSpots, AnEmptyLogSaysHowToFillIt) {
    ASSERT_NE(openFromHome(), nullptr);
    EXPECT_TRUE(shown("空白文本"));
    EXPECT_NE(text("空白文本").find("玩一局"), std::string::npos);
    EXPECT_FALSE(shown("音感区"));
    EXPECT_FALSE(shown("节奏区"));
}

TEST_F(WeakSpots, ReachedFromTheHistoryAndClosedByEscapeOrItsBackButton) {
    fill();
    click(UI::单例().获取面板<面板>("UI/首页/首页")->UI对象.at("历史成绩").对象);
    for (int i = 0; i < 10 && !UI::单例().获取面板<面板>("UI/历史成绩/历史成绩"); ++i)
        e().frame();
    auto* history = UI::单例().获取面板<面板>("UI/历史成绩/历史成绩");
    ASSERT_NE(history, nullptr);
    click(history->UI对象.at("弱项分析").对象);
    for (int i = 0; i < 10 && !screen(); ++i)
        e().frame();
    ASSERT_NE(screen(), nullptr);
    // The weak-spots screen opens over the history, which must still exist beneath it.
    EXPECT_NE(UI::单例().获取面板<面板>("UI/历史成绩/历史成绩"), nullptr) << "the history stays";
    testsupport::pressKey(e(), eng::Scancode::Escape);
    e().frame();
    EXPECT_EQ(screen(), nullptr);
    EXPECT_NE(UI::单例().获取面板<面板>("UI/历史成绩/历史成绩"), nullptr) << "uncovered again";
    // The first Escape closed only the top screen. This one is for the history, so that the home
    // screen's button can be clicked next.
    testsupport::pressKey(e(), eng::Scancode::Escape);
    e().frame();
    ASSERT_NE(openFromHome(), nullptr);
    click(screen()->UI对象.at("返回").对象);
    e().frame();
    EXPECT_EQ(screen(), nullptr);
}

// The exercises' weak spots from a log of known answers: reached from the weak-spots screen, each
// exercise's answers and accuracy and its most common confusions with their counts and shares,
// an exercise never answered said so, and a practice round started from a row at the exercise's
// highest open level, marked practice, opening no level.
#include "engine/ui/text.h"
#include "exercises/练习面板.h"
#include "home/弱项分析.h"
#include "home/练习弱项.h"
#include "services/作答记录.h"
#include "services/练习进度.h"
#include "support/engine_fixture.h"
#include "support/game_start.h"
#include "ui/UI.h"

namespace {

constexpr int64_t kNow = int64_t{20000} * 86400000 + int64_t{12} * 3600000;

class ExerciseWeakSpots : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::startTheGame(e())) << logText();
        作答记录::单例().设时钟([] { return kNow; });
    }
    // `n` answers of exercise `k`: `played` the right answer's items, `picked` the player's.
    void answer(练习种类 k, const std::vector<int>& played, const std::vector<int>& picked, int n) {
        auto mask = [k](const std::vector<int>& items) {
            键位掩码 m = 0;
            for (int i : items)
                m |= 琴键位(练习::记录项(k, i));
            return m;
        };
        for (int i = 0; i < n; ++i) {
            作答 a;
            a.时间毫秒 = kNow;
            a.练习 = k;
            a.模式 = 作答模式::自由体验;
            a.播放 = mask(played);
            a.回答 = mask(picked);
            a.通过 = a.播放 == a.回答;
            作答记录::单例().记下(a);
        }
    }
    练习弱项* screen() { return UI::单例().获取面板<练习弱项>(练习弱项::模板); }
    // What `get` gives once it gives something, within ten frames.
    template <class F>
    auto waitFor(F get) {
        for (int i = 0; i < 10 && !get(); ++i)
            e().frame();
        return get();
    }
    弱项分析* weakSpots() { return UI::单例().获取面板<弱项分析>(弱项分析::模板); }
    练习面板* exercise() {
        return UI::单例().获取面板<练习面板>(练习面板::模板之于(练习种类::音程));
    }
    std::string text(面板* p, const std::string& n) {
        return p->UI对象.at(n).对象->getComponent<eng::Text>()->text;
    }
    练习弱项* open() {
        click(UI::单例().获取面板<面板>("UI/首页/首页")->UI对象.at("弱项分析").对象);
        if (!waitFor([this] { return weakSpots(); })) return nullptr;
        click(weakSpots()->UI对象.at("练习弱项").对象);
        return waitFor([this] { return screen(); });
    }
};

}  // namespace

TEST_F(ExerciseWeakSpots, ListsWhatEachExerciseConfusesMostWithCountsAndShare) {
    // Intervals: a major third taken for a fourth 12 times in 20, a fifth for an octave 4 in 20.
    answer(练习种类::音程, {4}, {5}, 12);
    answer(练习种类::音程, {4}, {4}, 8);
    answer(练习种类::音程, {7}, {12}, 4);
    answer(练习种类::音程, {7}, {7}, 16);
    // Chords: a major triad in second inversion taken for a minor one in root position, 3 of 4.
    answer(练习种类::和弦, {0, 练习::转位项 + 2}, {1, 练习::转位项}, 3);
    answer(练习种类::和弦, {0, 练习::转位项 + 2}, {0, 练习::转位项 + 2}, 1);
    // Scale degrees: mi heard as fa once; dictation: C4 played as C#4 in a melody, twice.
    answer(练习种类::音级, {4}, {5}, 1);
    answer(练习种类::听写, {60, 64, 67}, {61, 64, 67}, 2);
    ASSERT_TRUE(作答记录::单例().等写完(10));
    ASSERT_NE(open(), nullptr);

    struct Case {
        const char* row;
        const char* figures;
        const char* confusions;
    } cases[] = {
        {"音程", "40 次作答，答对 60%",
         "大三度 听成 纯四度：12 次，占大三度的 60%\n纯五度 听成 纯八度：4 次，占纯五度的 20%"},
        {"和弦", "4 次作答，答对 25%",
         "大三和弦 听成 小三和弦：3 次，占大三和弦的 75%\n"
         "第二转位 听成 原位：3 次，占第二转位的 75%"},
        {"音阶", "还没有作答", ""},
        {"调内音级", "1 次作答，答对 0%", "mi (3) 听成 fa (4)：1 次，占mi (3)的 100%"},
        {"旋律听写", "2 次作答，答对 0%", "C4 听成 C#4：2 次，占C4的 100%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(text(screen(), std::string(c.row) + "名"), c.row);
        EXPECT_EQ(text(screen(), std::string(c.row) + "数"), c.figures);
        EXPECT_EQ(text(screen(), std::string(c.row) + "混淆"), c.confusions);
    }
    click(screen()->UI对象.at("返回").对象);
    e().frame();
    EXPECT_EQ(screen(), nullptr);
    EXPECT_NE(weakSpots(), nullptr) << "back on the weak-spots screen";
}

TEST_F(ExerciseWeakSpots, PracticeStartsAtTheExercisesLevelAndOpensNoLevel) {
    练习进度::通过(练习种类::音程, 4);  // level 5 open
    answer(练习种类::音程, {4}, {5}, 12);
    answer(练习种类::音程, {7}, {7}, 28);
    ASSERT_TRUE(作答记录::单例().等写完(10));
    ASSERT_NE(open(), nullptr);
    click(screen()->UI对象.at("练习音程").对象);
    练习面板* p = waitFor([this] { return exercise(); });
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->练习轮());
    EXPECT_TRUE(p->练习中) << "its answers are logged as practice";
    EXPECT_EQ(p->题().关卡, 5);
    EXPECT_EQ(text(p, "关卡"), "弱项练习");
    // A round of five right answers: practice again, level 6 still closed.
    for (int i = 0; i < 练习面板::每轮题数; ++i) {
        e().runFor(3);
        for (int item : p->题().答案)
            click(p->UI对象.at(p->键之于(item)).对象);
        click(p->UI对象.at("提交").对象);
        EXPECT_EQ(p->测试状态, 2);
        EXPECT_TRUE(p->练习中);
        if (i + 1 < 练习面板::每轮题数) click(p->UI对象.at("提交").对象);
    }
    EXPECT_EQ(text(p, "进度"), "练习：本轮答对5/5题");
    EXPECT_EQ(text(p, "按钮2文本"), "再来一轮");
    EXPECT_EQ(练习进度::最高关卡(练习种类::音程), 5);
    click(p->UI对象.at("提交").对象);
    EXPECT_TRUE(p->练习轮());
    EXPECT_EQ(p->第几题(), 1);
    EXPECT_EQ(text(p, "关卡"), "弱项练习");
}

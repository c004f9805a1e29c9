// The exercises answered note by note: scale degrees of two or three notes (names picked in
// order, "退格" takes the last back) and dictation on the 25-key keyboard, each note judged in
// its place; and every judged answer of an exercise in the answer log, its confusions counted.
#include <gtest/gtest.h>

#include "exercise_fixture.h"
#include "services/作答库.h"
#include "services/作答记录.h"
#include "services/练习进度.h"
#include "support/key_press.h"

namespace {
using eng::Scancode;

// Another item of the level's, not `item`.
int otherThan(const 练习::题目& q, int item) {
    for (int o : q.选项)
        if (o != item) return o;
    return item;
}

TEST_F(ExerciseTest, ScaleDegreesInOrderAreJudgedEachInItsPlace) {
    练习进度::通过(练习种类::音级, 4);  // level 5: two notes of do mi sol
    auto* p = open("调内音级");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(text("关卡"), "第5关");
    EXPECT_TRUE(named("退格")->activeSelf());
    listen();
    const auto want = p->题().答案;
    ASSERT_EQ(want.size(), 2u);
    EXPECT_EQ(text("作答"), "你的回答：_  _");
    const int wrong = otherThan(p->题(), want[1]);
    click(named(p->键之于(want[1])));
    click(named("退格"));  // taken back
    EXPECT_TRUE(p->已选项().empty());
    click(named(p->键之于(want[0])));
    click(named(p->键之于(wrong)));
    click(named(p->键之于(want[0])));  // a third pick: there are two notes only
    EXPECT_EQ(p->已选项(), (std::vector<int>{want[0], wrong}));
    click(named("提交"));
    EXPECT_EQ(p->测试状态, 1);
    EXPECT_EQ(text("作答"), "你的回答：" + 练习::项名(练习种类::音级, want[0]) + "（对）  " +
                                练习::项名(练习种类::音级, wrong) + "（错）");
    // The staff's notes: the player's second note named in the octave of the one it names.
    const auto s = p->判定谱面();
    ASSERT_EQ(s.玩家.size(), 2u);
    EXPECT_EQ(s.玩家[0], s.正确[0]);
    EXPECT_EQ(((s.玩家[1] - s.主音) % 12 + 12) % 12, wrong);
}

TEST_F(ExerciseTest, DictationOnTheKeyboardShowsEachNoteJudgedInPlace) {
    auto* p = open("旋律听写");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(text("标题"), "旋律听写");
    listen();
    const auto melody = p->题().答案;
    ASSERT_EQ(melody.size(), 3u) << "three notes at level 1";
    EXPECT_EQ(text("音1"), "_");
    EXPECT_EQ(text("音4"), "") << "slots beyond the melody stay empty";
    // The first note from its computer key (key 1 is Z... as on the pitch test), the second
    // clicked, the third a semitone off.
    const int first = melody[0] - 练习::最低音 + 1;
    click(named(std::to_string(first)));
    click(named(std::to_string(melody[1] - 练习::最低音 + 1)));
    int off = melody[2];  // a note near the third that is none of the melody's
    for (int d : {1, -1, 2, -2})
        if (off == melody[2] &&
            std::find(melody.begin(), melody.end(), melody[2] + d) == melody.end() &&
            melody[2] + d >= 练习::最低音 && melody[2] + d <= 练习::最高音)
            off = melody[2] + d;
    click(named(std::to_string(off - 练习::最低音 + 1)));
    const std::string offName = text("音3");
    EXPECT_NE(offName, "_");
    testsupport::pressKey(e(), Scancode::Backspace);
    EXPECT_EQ(text("音3"), "_");
    testsupport::pressKey(e(), Scancode::Z);  // key 1, F3
    EXPECT_EQ(p->已选项().back(), 练习::最低音);
    click(named("退格"));
    click(named(std::to_string(off - 练习::最低音 + 1)));
    testsupport::pressKey(e(), Scancode::Return);
    EXPECT_EQ(p->测试状态, 1);
    // Level 1 has no chromatic notes: every right note as its major key writes it.
    const auto inKey = [&](int n) {
        return 记谱::音名(记谱::拼写(n, 记谱::调::主音(p->题().主音)));
    };
    EXPECT_EQ(text("音1"), inKey(melody[0]));
    EXPECT_EQ(text("音3"), offName + "→" + inKey(melody[2]));
    e().frame();
    const auto onFirst = marksOn(std::to_string(first));
    EXPECT_NE(std::find(onFirst.begin(), onFirst.end(), "对"), onFirst.end());
    EXPECT_EQ(marksOn(std::to_string(off - 练习::最低音 + 1)), std::vector<std::string>{"错"});
    EXPECT_EQ(p->判定谱面().玩家, (std::vector<int>{melody[0], melody[1], off}));
}

// Each judged answer is a row of the log under its exercise's name, the answer items in the
// masks; a wrong one counts as a confusion of that exercise (and of no test).
TEST_F(ExerciseTest, ExerciseAnswersAreLoggedWithTheirConfusions) {
    作答记录::单例().设时钟([] { return int64_t{1700000000000}; });
    auto* p = open("音程");
    ASSERT_NE(p, nullptr);
    listen();
    const int right = p->题().答案[0];
    const int wrong = otherThan(p->题(), right);
    answer({wrong});
    click(named("提交"));
    listen();
    const int second = p->题().答案[0];
    answer({second});
    ASSERT_TRUE(作答记录::单例().等写完(10));

    作答库 log;
    ASSERT_TRUE(log.打开((dataDir / 作答库::文件名).string(), true));
    std::vector<作答> got;
    ASSERT_TRUE(log.遍历([&](int64_t, const 作答& a) { got.push_back(a); }));
    ASSERT_EQ(got.size(), 2u);
    for (const auto& a : got) {
        ASSERT_TRUE(a.练习);
        EXPECT_EQ(*a.练习, 练习种类::音程);
        EXPECT_STREQ(作答名(a), "interval");
        EXPECT_EQ(a.模式, 作答模式::自由体验);
        EXPECT_EQ(a.关卡, 1);
        ASSERT_TRUE(a.用时毫秒);
    }
    EXPECT_EQ(got[0].播放, 琴键位(练习::记录项(练习种类::音程, right)));
    EXPECT_EQ(got[0].回答, 琴键位(练习::记录项(练习种类::音程, wrong)));
    EXPECT_FALSE(got[0].通过);
    EXPECT_TRUE(got[1].通过);

    弱项统计 s;
    ASSERT_TRUE(log.统计(-1, s));
    const auto& x = s.练习[static_cast<size_t>(练习种类::音程)];
    EXPECT_EQ(x.作答数(), 2);
    EXPECT_EQ(x.关卡[1].通过, 1);
    ASSERT_EQ(x.混淆.size(), 1u);
    EXPECT_EQ(练习::项之于记录(练习种类::音程, x.混淆[0].播放键), right);
    EXPECT_EQ(练习::项之于记录(练习种类::音程, x.混淆[0].选中键), wrong);
    EXPECT_EQ(s.作答数(测试种类::音感) + s.作答数(测试种类::节奏感), 0)
        << "the tests' figures untouched";
    EXPECT_TRUE(s.混淆.empty());
    EXPECT_TRUE(s.每周.empty()) << "the weekly chart is the tests'";
}

}  // namespace

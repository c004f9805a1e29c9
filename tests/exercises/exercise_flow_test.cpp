// The exercises' screens as a player meets them: the list from the home screen, the level's
// answers, judging right and wrong answers, the replay limit, the verdict and its replay, the
// keys, a round of five that passes or not, and the highest level kept across a restart.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "exercise_fixture.h"
#include "services/练习进度.h"
#include "services/语言.h"
#include "support/key_press.h"

namespace {
using eng::Scancode;

TEST_F(ExerciseTest, TheListOpensEachExerciseWithItsLevelsAnswers) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::string firstCaption;
    };
    for (const Case& c :
         {Case{"音程", {"选1", "选2"}, "1  大三度"}, Case{"和弦", {"选1", "选2"}, "1  大三和弦"},
          Case{"音阶", {"选1", "选2"}, "1  大调"}}) {
        SCOPED_TRACE(c.name);
        auto* p = open(c.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(text("标题"), c.name);
        EXPECT_EQ(text("关卡"), "第1关");
        EXPECT_EQ(
            list()->UI对象.at(c.name).对象->findChild("最高关卡")->getComponent<eng::Text>()->text,
            "已到第1关");
        EXPECT_EQ(activeKeys(), c.keys);
        EXPECT_EQ(caption("选1"), c.firstCaption);
        EXPECT_FALSE(named("上一关")->activeSelf()) << "level 1 is the first";
        EXPECT_FALSE(named("下一关")->activeSelf()) << "level 2 is not open yet";
        EXPECT_FALSE(interactable("提交")) << "closed while the question sounds";
        listen();
        EXPECT_TRUE(interactable("提交"));
        click(named("返回"));
        e().frame();
        EXPECT_EQ(panel(), nullptr);
        click(list()->UI对象.at("返回").对象);
        e().frame();
        EXPECT_EQ(list(), nullptr);
    }
}

TEST_F(ExerciseTest, ARightAnswerIsMarkedRightAndAWrongOneShowsTheRightAnswer) {
    for (bool right : {true, false}) {
        SCOPED_TRACE(right ? "right" : "wrong");
        auto* p = open("音程");
        ASSERT_NE(p, nullptr);
        listen();
        const int want = p->题().答案[0];
        const std::vector<int> given = right ? p->题().答案 : wrongAnswer();
        answer(given);
        e().frame();  // marks arrive a frame later
        EXPECT_EQ(p->测试状态, right ? 2 : 1);
        EXPECT_EQ(p->答对数(), right ? 1 : 0);
        EXPECT_EQ(marksOn(p->键之于(want)), std::vector<std::string>{"对"})
            << "the right answer is marked right, picked or not";
        if (!right) {
            EXPECT_EQ(marksOn(p->键之于(given[0])), std::vector<std::string>{"错"});
        }
        EXPECT_EQ(text("结果"),
                  (right ? "答对了：" : "正确答案：") + 练习::项名(练习种类::音程, want));
        EXPECT_EQ(text("进度"), std::string("第1/5题　答对") + (right ? "1" : "0") + "题");
        EXPECT_EQ(text("按钮1文本"), "再听答案");
        EXPECT_EQ(text("按钮2文本"), "下一题");
        // The staff's notes: the right interval as heard, the player's on the same note.
        const auto s = p->判定谱面();
        EXPECT_EQ(s.正确.size(), 2u);
        EXPECT_EQ(s.玩家.size(), 2u);
        EXPECT_EQ(std::abs(s.玩家[1] - s.玩家[0]), given[0]);
        click(named("再听一遍"));  // the answer again: the verdict stays
        EXPECT_EQ(p->测试状态, right ? 2 : 1);
        EXPECT_EQ(p->第几题(), 1);
        click(named("提交"));  // the next question
        EXPECT_EQ(p->第几题(), 2);
        EXPECT_EQ(p->测试状态, 0);
        EXPECT_EQ(text("结果"), "");
        click(named("返回"));
        e().frame();
        click(list()->UI对象.at("返回").对象);
        e().frame();
    }
}

TEST_F(ExerciseTest, TwoReplaysAtAQuestionThenNoMore) {
    auto* p = open("音阶");
    ASSERT_NE(p, nullptr);
    listen();
    for (int left : {1, 0}) {
        click(named("再听一遍"));
        EXPECT_EQ(text("按钮1文本"), "再听一遍（剩余" + std::to_string(left) + "遍）");
        EXPECT_FALSE(interactable("提交")) << "closed while it sounds again";
        listen();
    }
    click(named("再听一遍"));
    EXPECT_EQ(p->重播次数, 0);
    EXPECT_TRUE(interactable("提交")) << "no third replay started";
}

// Chords with inversions: the quality and the inversion are both named; one right is wrong.
TEST_F(ExerciseTest, AChordInInversionNeedsItsQualityAndItsInversion) {
    练习进度::通过(练习种类::和弦, 7);  // level 8 open
    auto* p = open("和弦");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(text("关卡"), "第8关");
    EXPECT_EQ(activeKeys(),
              (std::vector<std::string>{"选1", "选2", "选3", "选4", "转0", "转1", "转2"}));
    EXPECT_EQ(caption("转1"), "S  第一转位");
    listen();
    const auto want = p->题().答案;
    ASSERT_EQ(want.size(), 2u);
    // The quality alone, then another inversion picked over... the same inversion group.
    const int otherInversion = 练习::转位项 + (want[1] == 练习::转位项 ? 1 : 0);
    click(named(p->键之于(want[0])));
    click(named(p->键之于(otherInversion)));
    click(named(p->键之于(want[1])));  // moves the inversion's pick
    EXPECT_EQ(p->已选项(), want);
    click(named("提交"));
    EXPECT_EQ(p->测试状态, 2);
    click(named("提交"));
    listen();
    click(named(p->键之于(p->题().答案[0])));
    click(named("提交"));
    EXPECT_EQ(p->测试状态, 1) << "no inversion named";
}

// The shown answer to a chord names the chord, a noun in every language, then its inversion.
TEST_F(ExerciseTest, AChordsAnswerNamesTheChordThenItsInversion) {
    练习进度::通过(练习种类::和弦, 7);  // level 8: the triads in every inversion
    for (auto [language, pattern] :
         {std::pair{"", "^正确答案：(大三|小三|减三|增三)和弦，(原位|第一转位|第二转位)$"},
          std::pair{"en",
                    "^The answer: (major|minor|diminished|augmented) triad, (root "
                    "position|1st inversion|2nd inversion)$"}}) {
        SCOPED_TRACE(language);
        ASSERT_EQ(e().useLanguage({language}, k语言目录名), language);
        ASSERT_NE(open("和弦"), nullptr);
        listen();
        answer(wrongAnswer());
        EXPECT_THAT(text("结果"), ::testing::MatchesRegex(pattern));
        click(named("返回"));
        e().frame();
        click(list()->UI对象.at("返回").对象);
        e().frame();
    }
}

TEST_F(ExerciseTest, KeysPickReplaySubmitAndGoBack) {
    auto* p = open("音程");
    ASSERT_NE(p, nullptr);
    testsupport::pressKey(e(), Scancode::Num1);
    EXPECT_TRUE(p->已选项().empty()) << "no pick while the question sounds";
    listen();
    testsupport::pressKey(e(), Scancode::Space);
    EXPECT_EQ(p->重播次数, 1);
    listen();
    const int want = p->题().答案[0];
    // Number key n picks the n-th answer.
    const int n = std::stoi(p->键之于(want).substr(std::string("选").size()));
    testsupport::pressKey(e(), n == 1 ? Scancode::Num1 : Scancode::Num2);
    EXPECT_EQ(p->已选项(), std::vector<int>{want});
    testsupport::pressKey(e(), Scancode::Return);
    EXPECT_EQ(p->测试状态, 2);
    testsupport::pressKey(e(), Scancode::Return);
    EXPECT_EQ(p->第几题(), 2);
    testsupport::pressKey(e(), Scancode::Escape);
    e().frame();
    EXPECT_EQ(panel(), nullptr);
    ASSERT_NE(list(), nullptr);
    testsupport::pressKey(e(), Scancode::Escape);
    e().frame();
    EXPECT_EQ(list(), nullptr);
}

// A round: four right of five pass the level, the next opens and is kept in the preferences
// across a restart; three right of five do not.
TEST_F(ExerciseTest, FourOfFivePassTheLevelAndItIsKeptAcrossARestart) {
    for (int rightOnes : {3, 4}) {
        SCOPED_TRACE(std::to_string(rightOnes) + " right");
        auto* p = open("和弦");
        ASSERT_NE(p, nullptr);
        for (int i = 0; i < 练习面板::每轮题数; ++i) {
            listen();
            answer(i < rightOnes ? p->题().答案 : wrongAnswer());
            if (i + 1 < 练习面板::每轮题数) click(named("提交"));
        }
        const bool passed = rightOnes >= 练习面板::过关题数;
        EXPECT_EQ(text("进度"), "本轮答对" + std::to_string(rightOnes) + "/5题，" +
                                    (passed ? "过关！" : "未过关（需答对4题）"));
        EXPECT_EQ(text("按钮2文本"), passed ? "下一关" : "再来一轮");
        EXPECT_EQ(named("下一关")->activeSelf(), passed);
        click(named("提交"));
        EXPECT_EQ(text("关卡"), passed ? "第2关" : "第1关");
        EXPECT_EQ(p->第几题(), 1);
        EXPECT_EQ(p->答对数(), 0);
        click(named("返回"));
        e().frame();
        click(list()->UI对象.at("返回").对象);
        e().frame();
    }
    // A new start over the same data folder: level 2 is open and the list says so.
    start();
    auto* p = open("和弦");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(text("关卡"), "第2关");
    EXPECT_EQ(
        list()->UI对象.at("和弦").对象->findChild("最高关卡")->getComponent<eng::Text>()->text,
        "已到第2关");
    EXPECT_EQ(
        list()->UI对象.at("音程").对象->findChild("最高关卡")->getComponent<eng::Text>()->text,
        "已到第1关");
    click(named("上一关"));
    EXPECT_EQ(text("关卡"), "第1关");
    EXPECT_FALSE(named("上一关")->activeSelf());
    click(named("下一关"));
    EXPECT_EQ(text("关卡"), "第2关");
    EXPECT_FALSE(named("下一关")->activeSelf()) << "level 3 is not open";
}

}  // namespace

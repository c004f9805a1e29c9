// The two result buttons: their captions for every state and mode, and which of the test's steps
// a press of each button runs in every state and mode (a replay only while replays are left).
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "support/engine_fixture.h"
#include "ui/UI.h"
#include "ui/结果按钮.h"

namespace {

// Drives a 结果按钮 on a panel with two buttons and checks what it writes and what it calls. The
// captions are read from the panel's text objects, while the test's steps are replaced by
// callbacks that log their names in a shared list. State, mode and replay count are passed in with
// each call, so the table tests can go through the combinations on one object in any order.
constexpr const char* kPanel = "UI/按钮测试/面板";
using 阶段 = 测试阶段;
using 模式 = 游戏模式;

class ResultButtonsTest : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        asset("UI/按钮测试/面板.json", R"({
          "name": "面板", "rect": {"fill": true},
          "children": [
            {"name": "再听一遍", "rect": {"size": [300, 80]}, "components": [{"type": "Image"}, {"type": "Button"}],
             "children": [{"name": "按钮1文本", "components": [{"type": "Text"}]}]},
            {"name": "提交", "rect": {"pos": [0, -200], "size": [300, 80]}, "components": [{"type": "Image"}, {"type": "Button"}],
             "children": [{"name": "按钮2文本", "components": [{"type": "Text"}]}]}
          ]})");
        UI::单例().显示面板<面板>(kPanel, UI层级::中层);
        panel = UI::单例().获取面板<面板>(kPanel);
        ASSERT_NE(panel, nullptr) << logText();
        // Makes a callback that appends its own name to steps, so a press can be checked by
        // comparing the list. Only the pointer n is captured, which is enough for string literals.
        auto step = [this](const char* n) { return [this, n] { steps.push_back(n); }; };
        // The fixed 18 from the score callback shows up in the caption 确定(18分). The six steps are
        // told apart by position alone, so their order here must match the fields of 步骤.
        buttons = std::make_unique<结果按钮>(
            *panel, "很棒", [] { return 18; },
            结果按钮::步骤{step("重播"), step("判定"), step("复活"), step("前进"), step("确认失败"),
                           step("关闭")});
    }
    std::string caption(const char* n) {
        return panel->UI对象.at(n).对象->getComponent<eng::Text>()->text;
    }
    面板* panel = nullptr;
    std::unique_ptr<结果按钮> buttons;
    std::vector<std::string> steps;
};

TEST_F(ResultButtonsTest, CaptionsFollowTheStateAndTheMode) {
    struct Case {
        阶段 s;
        模式 m;
        const char* one;
        const char* two;
    };
    // The score appears in one row only, a failure in 闯关. The replay count 2 passed below shows
    // only while answering.
    const Case cases[] = {
        {阶段::作答, 模式::闯关, "再听一遍（剩余2遍）", "确定提交"},
        {阶段::作答, 模式::自由体验, "再听一遍（剩余2遍）", "确定提交"},
        {阶段::失败, 模式::闯关, "看广告复活", "确定(18分)"},
        {阶段::失败, 模式::自由体验, "看广告复活", "确定"},
        {阶段::通过, 模式::闯关, "很棒", "确定"},
        {阶段::通过, 模式::自由体验, "很棒", "确定"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.s)) +
                     (c.m == 模式::闯关 ? " 闯关" : " 自由"));
        buttons->显示(c.s, c.m, 2);
        EXPECT_EQ(caption("按钮1文本"), c.one);
        EXPECT_EQ(caption("按钮2文本"), c.two);
    }
}

TEST_F(ResultButtonsTest, EachPressRunsTheStepOfItsStateAndMode) {
    struct Case {
        int button;
        阶段 s;
        模式 m;
        const char* step;
    };
    // The mode changes the step only after the answer: on a pass both buttons run 前进 in 闯关 but 关闭
    // in 自由体验, and on a failure button 2 runs 确认失败 or 关闭.
    const Case cases[] = {
        {1, 阶段::作答, 模式::闯关, "重播"},     {1, 阶段::作答, 模式::自由体验, "重播"},
        {1, 阶段::失败, 模式::闯关, "复活"},     {1, 阶段::失败, 模式::自由体验, "复活"},
        {1, 阶段::通过, 模式::闯关, "前进"},     {1, 阶段::通过, 模式::自由体验, "关闭"},
        {2, 阶段::作答, 模式::闯关, "判定"},     {2, 阶段::作答, 模式::自由体验, "判定"},
        {2, 阶段::失败, 模式::闯关, "确认失败"}, {2, 阶段::失败, 模式::自由体验, "关闭"},
        {2, 阶段::通过, 模式::闯关, "前进"},     {2, 阶段::通过, 模式::自由体验, "关闭"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("button " + std::to_string(c.button) + " state " +
                     std::to_string(static_cast<int>(c.s)) +
                     (c.m == 模式::闯关 ? " 闯关" : " 自由"));
        // Emptied for each row, so the comparison below also catches a press that runs a second
        // step.
        steps.clear();
        int replays = 2;
        if (c.button == 1)
            buttons->按钮1(c.s, c.m, replays);
        else
            buttons->按钮2(c.s, c.m);
        EXPECT_EQ(steps, std::vector<std::string>{c.step});
        // Button 1 gets the count by reference and lowers it from 2 to 1 for a replay; every other
        // row must leave it at 2.
        EXPECT_EQ(replays, std::string(c.step) == "重播" ? 1 : 2);
    }
}

TEST_F(ResultButtonsTest, AReplayTakesOneOfTheCountAndNoneIsLeftAfterTwo) {
    int replays = 2;
    buttons->显示(阶段::作答, 模式::闯关, replays);
    // 显示 is not called again after this, so the press itself has to refresh the caption with the
    // lowered count.
    buttons->按钮1(阶段::作答, 模式::闯关, replays);
    EXPECT_EQ(caption("按钮1文本"), "再听一遍（剩余1遍）");
    buttons->按钮1(阶段::作答, 模式::闯关, replays);
    EXPECT_EQ(caption("按钮1文本"), "再听一遍（剩余0遍）");
    // The third press finds the count at 0: it must run no step, which keeps the log at two
    // entries, and must not take the count to -1.
    buttons->按钮1(阶段::作答, 模式::闯关, replays);
    EXPECT_EQ(replays, 0);
    EXPECT_EQ(steps, (std::vector<std::string>{"重播", "重播"}));
    EXPECT_EQ(caption("按钮1文本"), "再听一遍（剩余0遍）");
}

}  // namespace

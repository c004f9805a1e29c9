// The game by keyboard on the real start-up: the focus walks the interactable buttons of the
// topmost screen in reading order and wraps, a ring drawn above everything shows it (only once a
// focus key was pressed), Return and Space press the focused button, and Escape presses a list
// screen's back button and nothing on screens without one.
#include <gtest/gtest.h>

#include "engine/ui/canvas_bounds.h"
#include "engine/ui/layout.h"
#include "pitch/音感测试.h"
#include "program/注册组件.h"
#include "support/engine_fixture.h"
#include "support/game_start.h"
#include "support/key_press.h"
#include "ui/UI.h"
#include "ui/焦点.h"

namespace {

using eng::Scancode;
using testsupport::pressKey;

constexpr const char* kHome = "UI/首页/首页";
constexpr const char* kList = "UI/键测试/列表";

// A list screen as the level select and the history are: rows of buttons and a back button
// that Escape presses.
class 列表屏 : public 面板 {
  public:
    列表屏() { 返回按钮 = "返回"; }
    int 行点击 = 0;
    void 点击(const std::string& 名称) override {
        if (名称 == "返回")
            隐藏自己();
        else
            ++行点击;
    }
};

class KeyboardFocus : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto button = [](const char* name, int x, int y) {
            return std::string(R"({"name": ")") + name + R"(", "rect": {"pos": [)" +
                   std::to_string(x) + ", " + std::to_string(y) +
                   R"(], "size": [300, 100]}, "components": [{"type": "Image"}, {"type": "Button"}]})";
        };
        // Listed out of reading order on purpose; 行3 is not interactable.
        asset(
            "UI/键测试/列表.json",
            R"({"name": "列表", "rect": {"fill": true}, "components": [{"type": "Image"}], "children": [)" +
                button("行2", 300, 100) + "," + button("行1", -300, 100) + "," +
                button("返回", -700, 400) + "," + button("行4", 300, -100) + "," +
                button("行3", -300, -100) + "]}");
        std::string rows;
        for (int i = 1; i <= 8; ++i)
            rows +=
                std::string(i > 1 ? "," : "") + R"({"name": "条)" + std::to_string(i) +
                R"(", "rect": {"size": [0, 100]}, "components": [{"type": "Image"}, {"type": "Button"}]})";
        // A list taller than its viewport: three rows of eight can be seen.
        asset(
            "UI/键测试/长列表.json",
            R"({"name": "长列表", "rect": {"fill": true}, "components": [{"type": "Image"}], "children": [
                {"name": "视口", "rect": {"size": [800, 300]},
                 "components": [{"type": "Image"}, {"type": "ScrollRect"}],
                 "children": [{"name": "Content",
                   "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 800]},
                   "components": [{"type": "VerticalLayoutGroup"}], "children": [)" +
                rows + "]}]}]}");
        makeEngine();
        ASSERT_TRUE(testsupport::startTheGame(e())) << logText();
    }
    std::string focused() {
        auto* s = 焦点::单例().当前();
        return s ? s->gameObject()->name() : "";
    }
    // The focused names met by pressing `key` `n` times.
    std::vector<std::string> walk(Scancode key, int n, bool shift = false) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            pressKey(e(), key, shift);
            out.push_back(focused());
        }
        return out;
    }
    eng::GameObject* ring() {
        for (auto& root : world().roots())
            if (root->name() == "焦点画布") return root->findChild("焦点框");
        return nullptr;
    }
    列表屏* openList() {
        UI::单例().显示面板<列表屏>(kList, UI层级::底层);
        return UI::单例().获取面板<列表屏>(kList);
    }
};

TEST_F(KeyboardFocus, HomeScreenInReadingOrderWrappingBothWays) {
    // Two rows of three, then the row of three at the bottom; the settings gear in the bottom
    // right corner is the last.
    const std::vector<std::string> order{"闯关模式",     "自由体验", "历史成绩", "开发人员",
                                         "支持一下作者", "一键加群", "弱项分析", "弱项练习",
                                         "更多练习",     "设置"};
    auto forward = walk(Scancode::Tab, 11);
    EXPECT_EQ(std::vector<std::string>(forward.begin(), forward.begin() + 10), order);
    EXPECT_EQ(forward[10], "闯关模式") << "Tab wraps from the last to the first";
    EXPECT_EQ(walk(Scancode::Tab, 1, /*shift=*/true), std::vector<std::string>{"设置"})
        << "Shift+Tab wraps from the first to the last";
    EXPECT_EQ(walk(Scancode::Left, 3),
              (std::vector<std::string>{"更多练习", "弱项练习", "弱项分析"}));
    EXPECT_EQ(walk(Scancode::Down, 1), std::vector<std::string>{"弱项练习"});
    EXPECT_EQ(walk(Scancode::Up, 1), std::vector<std::string>{"弱项分析"});
    EXPECT_EQ(walk(Scancode::Right, 4),
              (std::vector<std::string>{"弱项练习", "更多练习", "设置", "闯关模式"}));
}

TEST_F(KeyboardFocus, TheRingAppearsWithTheFirstFocusKeyAndFramesTheButton) {
    for (int i = 0; i < 5; ++i)
        e().frame();
    EXPECT_EQ(ring(), nullptr) << "no ring for pointer users";
    pressKey(e(), Scancode::Space);  // no focus yet: Space presses nothing
    EXPECT_EQ(UI::单例().获取面板<面板>("UI/音感测试/音感测试"), nullptr);
    EXPECT_EQ(ring(), nullptr);

    pressKey(e(), Scancode::Tab);
    pressKey(e(), Scancode::Tab);
    ASSERT_NE(ring(), nullptr);
    EXPECT_TRUE(焦点::单例().框可见());
    e().frame();
    eng::layoutWorld(world());
    auto* target = UI::单例().获取面板<面板>(kHome)->UI对象.at("自由体验").对象;
    eng::Rect b = eng::canvasBounds(*target), r = eng::canvasBounds(*ring());
    EXPECT_LT(r.x, b.x);
    EXPECT_LT(r.y, b.y);
    EXPECT_GT(r.x + r.w, b.x + b.w);
    EXPECT_GT(r.y + r.h, b.y + b.h);
    EXPECT_LT(r.w - b.w, 40.f) << "close around the button";
    EXPECT_LT(r.h - b.h, 40.f);
    // Drawn above every screen: on a canvas after the app's.
    auto canvases = eng::canvasRoots(world());
    ASSERT_FALSE(canvases.empty());
    EXPECT_EQ(canvases.back()->name(), "焦点画布");
    // And it takes no click: where it lies over the button's edge, the button is hit.
    EXPECT_EQ(eng::EventSystem::raycast(world(), {b.x + 1, b.center().y}), target);
}

TEST_F(KeyboardFocus, ReturnAndSpacePressTheFocusedButtonAndANewScreenTakesTheFocus) {
    pressKey(e(), Scancode::Tab);  // 闯关模式
    pressKey(e(), Scancode::Return);
    for (int i = 0; i < 5; ++i)
        e().frame();
    auto* pitch = UI::单例().获取面板<音感测试>("UI/音感测试/音感测试");
    ASSERT_NE(pitch, nullptr) << "Return pressed 闯关模式: the challenge run began";
    EXPECT_EQ(focused(), "") << "the home screen's button is covered now";
    EXPECT_FALSE(焦点::单例().框可见());

    // The pitch test while it plays: "返回" (top left), the 25 keys left to right, the buttons
    // (off) skipped.
    std::vector<std::string> keys{"返回"};
    for (int k = 1; k <= 25; ++k)
        keys.push_back(std::to_string(k));
    keys.push_back("返回");
    EXPECT_EQ(walk(Scancode::Right, 27), keys);
    e().runFor(3.6);  // the listening stage over: both buttons on
    EXPECT_EQ(walk(Scancode::Tab, 3), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(walk(Scancode::Tab, 5, true),
              (std::vector<std::string>{"2", "1", "返回", "提交", "再听一遍"}))
        << "the buttons, below the keyboard, come last";
}

TEST_F(KeyboardFocus, ListScreenSkipsWhatIsOffAndEscapePressesItsBackButton) {
    pressKey(e(), Scancode::Escape);
    EXPECT_NE(UI::单例().获取面板<面板>(kHome), nullptr)
        << "Escape on the home screen does nothing";
    列表屏* list = openList();
    ASSERT_NE(list, nullptr);
    list->UI对象.at("行3").对象->getComponent<eng::Button>()->interactable = false;
    EXPECT_EQ(walk(Scancode::Tab, 5),
              (std::vector<std::string>{"返回", "行1", "行2", "行4", "返回"}));
    pressKey(e(), Scancode::Tab);
    pressKey(e(), Scancode::Space);
    EXPECT_EQ(list->行点击, 1) << "Space pressed 行1";
    pressKey(e(), Scancode::Escape);
    e().frame();
    EXPECT_EQ(UI::单例().获取面板<面板>(kList), nullptr) << "Escape closed the list";
    EXPECT_NE(UI::单例().获取面板<面板>(kHome), nullptr);
    EXPECT_EQ(walk(Scancode::Tab, 1), std::vector<std::string>{"闯关模式"}) << "home again";
}

TEST_F(KeyboardFocus, ChordsWithAltOrCtrlAreLeftToTheWindow) {
    pressKey(e(), Scancode::Tab);  // 闯关模式
    auto& kb = e().keyboard();
    for (Scancode m : {Scancode::LeftAlt, Scancode::RightCtrl}) {
        kb.queue(testsupport::keyEvent(m, true));
        kb.queue(testsupport::keyEvent(Scancode::Return, true));
        kb.queue(testsupport::keyEvent(Scancode::Return, false));
        kb.queue(testsupport::keyEvent(m, false));
        e().frame();
        EXPECT_TRUE(kb.events()[1].command);
        e().frame();
        EXPECT_EQ(UI::单例().获取面板<面板>("UI/音感测试/音感测试"), nullptr)
            << "Alt+Return switches full screen; it presses nothing";
    }
    pressKey(e(), Scancode::Return);
    e().frame();
    EXPECT_NE(UI::单例().获取面板<面板>("UI/音感测试/音感测试"), nullptr) << "Return alone does";
}

TEST_F(KeyboardFocus, AFocusedRowOfALongListIsScrolledIntoView) {
    UI::单例().显示面板<列表屏>("UI/键测试/长列表", UI层级::底层);
    auto* list = UI::单例().获取面板<列表屏>("UI/键测试/长列表");
    ASSERT_NE(list, nullptr);
    auto* view = list->UI对象.at("视口").对象;
    auto inView = [&](const std::string& row) {
        eng::layoutWorld(world());
        eng::Rect v = eng::canvasBounds(*view), b = eng::canvasBounds(*list->UI对象.at(row).对象);
        return b.y >= v.y - 0.5f && b.y + b.h <= v.y + v.h + 0.5f;
    };
    EXPECT_TRUE(inView("条1"));
    EXPECT_FALSE(inView("条5"));
    for (int i = 1; i <= 8; ++i) {
        pressKey(e(), Scancode::Down);
        EXPECT_EQ(focused(), "条" + std::to_string(i));
        EXPECT_TRUE(inView(focused())) << focused();
    }
    EXPECT_FALSE(inView("条1")) << "scrolled down to the last row";
    pressKey(e(), Scancode::Down);  // wraps to the first, scrolled back up
    EXPECT_EQ(focused(), "条1");
    EXPECT_TRUE(inView("条1"));
}

TEST_F(KeyboardFocus, KeyEventsKeepTheirOrderWithinAFrameAndRepeatsAreMarked) {
    auto& kb = e().keyboard();
    kb.queue(testsupport::keyEvent(Scancode::Z, true));
    kb.queue(testsupport::keyEvent(Scancode::Z, false));
    kb.queue(testsupport::keyEvent(Scancode::LeftShift, true));
    kb.queue(testsupport::keyEvent(Scancode::Tab, true));
    kb.queue(testsupport::keyEvent(Scancode::Tab, true));  // held: a repeat, flagged or not
    e().frame();
    const auto& ev = kb.events();
    ASSERT_EQ(ev.size(), 5u);
    EXPECT_TRUE(ev[0].down && ev[0].scancode == Scancode::Z && !ev[0].repeat && !ev[0].shift);
    EXPECT_TRUE(!ev[1].down && ev[1].scancode == Scancode::Z) << "the release in the same frame";
    EXPECT_TRUE(ev[3].shift && !ev[3].repeat);
    EXPECT_TRUE(ev[4].repeat);
    EXPECT_EQ(focused(), "设置") << "one Shift+Tab from nothing (the repeat ignored): the last";
    e().frame();
    EXPECT_TRUE(kb.events().empty()) << "events last one frame";
}

}  // namespace

// The panel manager and the panel base: layers, show/hide by name, indexing and click routing.
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "frame/mono.h"
#include "support/engine_fixture.h"
#include "ui/UI.h"

namespace {

struct 测试面板 : 面板 {
    std::vector<std::string> 点击记录;
    void 点击(const std::string& 名称) override { 点击记录.push_back(名称); }
    using 面板::获取UI;
};
struct 别的面板 : 面板 {};

eng::Routine 每帧计数(int& n) {
    for (;;) {
        ++n;
        co_await eng::nextFrame();
    }
}

class PanelsTest : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A panel with a button that carries an image, nested same names, an inactive subtree
        // holding a button, and a toggle.
        const char* panel = R"({
          "name": "根", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pos": [30, 30], "size": [-100, -50]},
          "components": [{"type": "Image", "color": "#202020"}],
          "children": [
            {"name": "开始", "rect": {"size": [300, 100], "pos": [0, 200]},
             "components": [{"type": "Image"}, {"type": "Button"}]},
            {"name": "同名", "components": [{"type": "Text", "text": "外"}],
             "children": [{"name": "同名", "components": [{"type": "Image"}]}]},
            {"name": "藏起", "active": false, "children": [
               {"name": "暗钮", "rect": {"size": [100, 100]}, "components": [{"type": "Image"}, {"type": "Button"}]}]},
            {"name": "开关", "rect": {"size": [100, 100], "pos": [0, -300]},
             "components": [{"type": "Image"}, {"type": "Toggle"}]}
          ]})";
        asset("UI/测试/甲.json", panel);
        asset("UI/测试/乙.json", panel);
        asset("UI/测试/丙.json", panel);
    }
    测试面板* show(const std::string& name, UI层级 layer, int* callbacks = nullptr) {
        测试面板* got = nullptr;
        UI::单例().显示面板<测试面板>(name, layer, eng::Callback<测试面板*>([&](测试面板* p) {
                                          got = p;
                                          if (callbacks) ++*callbacks;
                                      }));
        return got;
    }
};

TEST_F(PanelsTest, CanvasHasFourLayersInDrawingOrder) {
    auto& ui = UI::单例();
    ASSERT_NE(ui.画布, nullptr);
    const char* names[] = {"底层", "中层", "上层", "弹层"};
    for (int i = 0; i < 4; ++i) {
        auto* layer = ui.获取层级对象(static_cast<UI层级>(i));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->name(), names[i]);
        EXPECT_EQ(layer->siblingIndex(), static_cast<size_t>(i));
    }
    EXPECT_EQ(ui.获取层级对象(static_cast<UI层级>(7)), nullptr);
    EXPECT_TRUE(ui.画布对象()->keepAcrossLoads());
}

TEST_F(PanelsTest, ShowBuildsOnceNamesFillsAndRegistersAfterCallback) {
    auto& ui = UI::单例();
    bool registeredInCallback = true;
    UI::单例().显示面板<测试面板>(
        "UI/测试/甲", UI层级::中层, eng::Callback<测试面板*>([&](测试面板*) {
            registeredInCallback = UI::单例().面板字典.count("UI/测试/甲") != 0;
        }));
    EXPECT_FALSE(registeredInCallback);
    auto* p = ui.获取面板<测试面板>("UI/测试/甲");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->g->name(), "UI/测试/甲");
    EXPECT_EQ(p->g->parent(), ui.获取层级对象(UI层级::中层));
    // Laid out to fill its layer whatever the template said.
    eng::layoutWorld(world());
    EXPECT_NEAR(p->g->placement.center().x, 960, 1e-3);
    EXPECT_NEAR(p->g->placement.own.w, 1920, 1e-3);
    // Shown again (even on another layer): the same panel, only the callback runs.
    int callbacks = 0;
    EXPECT_EQ(show("UI/测试/甲", UI层级::弹层, &callbacks), p);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(p->g->parent(), ui.获取层级对象(UI层级::中层));
    EXPECT_EQ(ui.获取面板<别的面板>("UI/测试/甲"), nullptr);
    // An unknown layer value means the bottom layer.
    show("UI/测试/乙", static_cast<UI层级>(9));
    EXPECT_EQ(ui.获取面板<测试面板>("UI/测试/乙")->g->parent(), ui.获取层级对象(UI层级::底层));
}

TEST_F(PanelsTest, MissingTemplateLogsAndBuildsNothing) {
    int callbacks = 0;
    show("UI/没有/这个", UI层级::中层, &callbacks);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(UI::单例().面板字典.count("UI/没有/这个"), 0u);
    EXPECT_EQ(logCount("template \"UI/没有/这个\" not found"), 1);
}

TEST_F(PanelsTest, HideAndShowAgainInTheSameFrameBuildsAFreshPanel) {
    auto* first = show("UI/测试/甲", UI层级::中层);
    eng::Ref<eng::GameObject> oldObj = first->g;
    UI::单例().隐藏面板("UI/测试/甲");
    UI::单例().隐藏面板("UI/测试/甲");  // not shown: nothing happens
    auto* second = show("UI/测试/甲", UI层级::中层);
    EXPECT_NE(second, first);
    EXPECT_TRUE(oldObj);  // destruction completes at the end of the frame
    e().frame();
    EXPECT_FALSE(oldObj);
    EXPECT_EQ(UI::单例().获取面板<测试面板>("UI/测试/甲"), second);
}

TEST_F(PanelsTest, LaterPanelOnSameLayerIsDrawnAndHitAbove) {
    auto* a = show("UI/测试/甲", UI层级::底层);
    auto* b = show("UI/测试/乙", UI层级::底层);
    click(a->UI对象.at("开始").对象);  // same place in both: the later one takes it
    EXPECT_TRUE(a->点击记录.empty());
    EXPECT_EQ(b->点击记录, std::vector<std::string>{"开始"});
    auto* c = show("UI/测试/丙", UI层级::中层);
    click(b->UI对象.at("开始").对象);
    EXPECT_EQ(c->点击记录, std::vector<std::string>{"开始"});
}

TEST_F(PanelsTest, HideAllKeepsOnlyTheHomePanel) {
    asset("UI/首页/首页.json", R"({"name": "首页"})");
    show("UI/首页/首页", UI层级::底层);
    show("UI/测试/甲", UI层级::中层);
    show("UI/测试/乙", UI层级::底层);
    UI::单例().隐藏全部面板();
    auto& map = UI::单例().面板字典;
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map.count("UI/首页/首页"), 1u);
}

TEST_F(PanelsTest, PanelIndexesActiveControlsAndObjectsByName) {
    auto* p = show("UI/测试/甲", UI层级::中层);
    EXPECT_EQ(p->t, p->g);
    ASSERT_NE(p->rt, nullptr);
    EXPECT_EQ(p->UI对象.count("UI/测试/甲"), 1u);  // the root under its own name
    // A button object with an image: both kinds found under its name.
    EXPECT_NE(p->获取UI<eng::Image>("开始"), nullptr);
    EXPECT_NE(p->获取UI<eng::Button>("开始"), nullptr);
    EXPECT_EQ(p->获取UI<eng::Text>("开始"), nullptr);
    EXPECT_EQ(p->获取UI<eng::Text>("没有"), nullptr);
    // Same names nested: controls of both, the outer first; objects: the outer only.
    ASSERT_EQ(p->UI组件.at("同名").size(), 2u);
    EXPECT_NE(dynamic_cast<eng::Text*>(p->UI组件.at("同名")[0]), nullptr);
    EXPECT_EQ(p->UI对象.at("同名").对象, p->g->findChild("同名"));
    // The inactive subtree is not indexed, and its button never routes clicks.
    EXPECT_EQ(p->UI对象.count("藏起"), 0u);
    EXPECT_EQ(p->UI组件.count("暗钮"), 0u);
    auto* hidden = p->g->findChild("藏起");
    hidden->setActive(true);
    click(hidden->findChild("暗钮"));
    EXPECT_TRUE(p->点击记录.empty());
    // A toggle is indexed but calls nothing.
    EXPECT_NE(p->获取UI<eng::Toggle>("开关"), nullptr);
    click(p->UI对象.at("开关").对象);
    EXPECT_TRUE(p->获取UI<eng::Toggle>("开关")->isOn);
    EXPECT_TRUE(p->点击记录.empty());
    // The name read at creation is what 点击 receives.
    p->UI对象.at("开始").对象->setName("改名");
    click(p->UI对象.at("开始").对象);
    EXPECT_EQ(p->点击记录, std::vector<std::string>{"开始"});
}

TEST_F(PanelsTest, RoutineOnPanelEndsWithItOnHubOutlivesIt) {
    auto* p = show("UI/测试/甲", UI层级::中层);
    int onPanel = 0, onHub = 0;
    p->startRoutine(每帧计数(onPanel));
    monom::单例().开启携程(每帧计数(onHub));
    e().runFrames(2);
    UI::单例().隐藏面板("UI/测试/甲");
    e().runFrames(3);
    EXPECT_EQ(onPanel, 3);
    EXPECT_EQ(onHub, 6);
}

TEST_F(PanelsTest, CustomPointerEventsAddAnEntryEachTime) {
    auto* p = show("UI/测试/甲", UI层级::中层);
    auto* obj = p->UI对象.at("开始").对象;
    int downs = 0;
    UI::添加自定义事件(
        obj, eng::PointerEventType::Down,
        eng::Callback<eng::PointerEventData&>([&](eng::PointerEventData&) { ++downs; }));
    UI::添加自定义事件(
        p->获取UI<eng::Image>("开始"), eng::PointerEventType::Down,
        eng::Callback<eng::PointerEventData&>([&](eng::PointerEventData&) { ++downs; }));
    EXPECT_EQ(obj->getComponent<eng::EventTrigger>()->entries.size(), 2u);
    click(obj);  // the button and the trigger on the same object both get the press
    EXPECT_EQ(downs, 2);
}

}  // namespace

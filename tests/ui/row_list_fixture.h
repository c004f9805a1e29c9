// Fixture for the row list: a panel with a scroll view and a plain vertical list, a row template
// shaped like the level select's, a clone source that hands clones over when the test says, and
// what the user sees of the rows (from the draw list).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/draw_list.h"
#include "engine/ui/text.h"
#include "support/engine_fixture.h"
#include "support/visible_texts.h"
#include "toolkit/加载资源.h"
#include "ui/UI.h"
#include "ui/行列表.h"

namespace rowtest {

// Records what the panel base routes to it: row buttons must never arrive here.
struct 测试面板 : 面板 {
    std::vector<std::string> 点击记录;
    void 点击(const std::string& 名称) override { 点击记录.push_back(名称); }
};

// Hands clones over only when told to, in any order: the engine's loader completes strictly
// in the order of the requests, so arrivals in another order are made here.
struct 手动克隆源 {
    struct 请求 {
        std::string 模板;
        eng::Callback<eng::GameObject*> 交付;
    };
    std::vector<请求> 请求们;

    行列表::克隆源 源() {
        return 行列表::克隆源(
            [this](const std::string& 模板, eng::Callback<eng::GameObject*> 交付) {
                请求们.push_back({模板, std::move(交付)});
            });
    }
    // Makes a clone the way the loader does and hands it over for request k.
    eng::Ref<eng::GameObject> 交付(size_t k) {
        eng::GameObject* 克隆 = 加载资源::单例().加载<eng::GameObject>(请求们.at(k).模板);
        eng::Ref<eng::GameObject> ref = 克隆;
        请求们.at(k).交付(克隆);
        return ref;
    }
};

// A row's "关卡" text as the user sees it, and the canvas y of its top edge.
using testsupport::看见的行;

class RowListTest : public testsupport::EngineTest {
  protected:
    static constexpr const char* kPanel = "UI/行测试/面板";
    static constexpr const char* kRow = "UI/行测试/行";
    static constexpr float kRowH = 100;
    // The scroll view: 800 x 500 centred on the canvas, so its top is at canvas y 790.
    static constexpr float kViewTop = 790, kViewH = 500;
    // The plain list: top at canvas y 1040, 20 of padding, 10 between rows.
    static constexpr float kShortTop = 1040 - 20, kShortStride = kRowH + 10;

    void SetUp() override {
        EngineTest::SetUp();
        asset("UI/行测试/面板.json", R"({
          "name": "面板", "rect": {"fill": true},
          "children": [
            {"name": "视口", "rect": {"anchor": [0.5, 0.5], "size": [800, 500]},
             "components": [{"type": "Image", "color": "#101010"}, {"type": "ScrollRect"}],
             "children": [
               {"name": "Content",
                "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 0]}}]},
            {"name": "短列表", "rect": {"anchor": [0, 1], "pivot": [0, 1], "pos": [40, -40], "size": [400, 0]},
             "components": [{"type": "VerticalLayoutGroup", "spacing": 10, "paddingTop": 20}]}
          ]})");
        // The root shares its name with a child, and the cover starts inactive.
        asset("UI/行测试/行.json", R"({
          "name": "关卡", "rect": {"size": [0, 100]}, "components": [{"type": "Image", "color": "#303030"}],
          "children": [
            {"name": "关卡", "rect": {"fill": true}, "components": [{"type": "Text"}]},
            {"name": "体验按钮", "rect": {"anchor": [1, 0.5], "pos": [-80, 0], "size": [120, 80]},
             "components": [{"type": "Image"}, {"type": "Button"}]},
            {"name": "解锁底板", "active": false, "rect": {"fill": true},
             "components": [{"type": "Image", "color": "#000000C0"}, {"type": "Button"}],
             "children": [{"name": "Text", "rect": {"fill": true}, "components": [{"type": "Text", "text": "广告"}]}]}
          ]})");
        UI::单例().显示面板<测试面板>(kPanel, UI层级::中层);
        panel = UI::单例().获取面板<测试面板>(kPanel);
        ASSERT_NE(panel, nullptr) << logText();
    }

    eng::GameObject* 内容() { return panel->UI对象.at("Content").对象; }
    eng::GameObject* 短列表() { return panel->UI对象.at("短列表").对象; }

    // A set-up that writes the index into the row's text and records each call.
    行列表::设置回调 记录设置() {
        return 行列表::设置回调([this](列表行& 行, int i) {
            设置记录.push_back(i);
            行.文本("关卡")->text = "行" + std::to_string(i);
            行.点击("体验按钮", eng::Callback<>([this, i] { 点击记录.push_back(i); }));
        });
    }

    // The rows' texts that can be seen (inside their clip), top first.
    std::vector<看见的行> 看见() {
        return testsupport::看见的文本行(
            world(), [](const eng::Text& t) { return t.text.rfind("行", 0) == 0; });
    }
    std::vector<std::string> 看见的文本() { return testsupport::文本们(看见()); }
    static std::vector<std::string> 行名(int 首, int 尾) {
        std::vector<std::string> out;
        for (int i = 首; i <= 尾; ++i)
            out.push_back("行" + std::to_string(i));
        return out;
    }
    // Top-level objects named like the row template's root (clones not attached anywhere).
    int 散落的行() {
        int n = 0;
        for (auto& r : world().roots())
            if (r->name() == "关卡") ++n;
        return n;
    }

    测试面板* panel = nullptr;
    std::vector<int> 设置记录;
    std::vector<int> 点击记录;
};

}  // namespace rowtest

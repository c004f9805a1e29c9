// Fixture for the pitch test: the real start-up (start scene with the home screen), the pitch
// panel reached through clicks, and helpers to answer a level.
#pragma once

#include <algorithm>

#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "pitch/音感测试.h"
#include "program/注册组件.h"
#include "records/资源.h"
#include "support/engine_fixture.h"
#include "support/game_start.h"
#include "ui/UI.h"

class PitchTest : public testsupport::EngineTest {
  protected:
    static constexpr const char* kPanel = "UI/音感测试/音感测试";

    void SetUp() override {
        EngineTest::SetUp();
        start();
    }
    // Loads the start scene as the program does and runs its first frame.
    void start(bool withMixer = false) {
        makeEngine(1.0 / 60.0, withMixer);
        ASSERT_TRUE(testsupport::startTheGame(e())) << logText();
    }
    eng::GameObject* homeButton(const char* name) {
        return UI::单例().获取面板<面板>("UI/首页/首页")->UI对象.at(name).对象;
    }
    音感测试* pitch() { return UI::单例().获取面板<音感测试>(kPanel); }
    // Opens the pitch test in free play at `level` the way the level select does.
    音感测试* openFreePlay(int level) {
        UI::单例().显示面板<音感测试>(
            kPanel, UI层级::中层,
            eng::Callback<音感测试*>([level](音感测试* p) { p->初始化(level, 1, 0); }));
        return pitch();
    }
    eng::GameObject* key(int k) { return pitch()->UI对象.at(std::to_string(k)).对象; }
    eng::GameObject* named(const char* n) { return pitch()->UI对象.at(n).对象; }
    std::string text(const char* n) { return named(n)->getComponent<eng::Text>()->text; }
    bool interactable(const char* n) { return named(n)->getComponent<eng::Button>()->interactable; }
    std::string keyLook(int k) {
        auto* img = key(k)->getComponent<eng::Image>();
        return img->sprite ? img->sprite->assetPath : "";
    }
    // Waits out the listening stage of the current level.
    void listen() { e().runFor(3.0 + 0.5 * pitch()->当前关卡 + 0.05); }
    void pick(int k) { click(key(k)); }
    void answer(const std::vector<int>& keys) {
        for (int k : keys)
            pick(k);
        click(named("提交"));
    }
    std::vector<std::string> marksOn(int k) {
        std::vector<std::string> out;
        for (size_t i = 0; i < key(k)->childCount(); ++i)
            if (!key(k)->child(i)->isDestroying()) out.push_back(key(k)->child(i)->name());
        return out;
    }
};

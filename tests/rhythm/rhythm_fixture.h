// Fixture for the rhythm test: the real start-up (start scene with the home screen), the rhythm
// panel opened as the level select or the challenge run opens it, and helpers to answer a level
// through clicks on the keys.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "program/注册组件.h"
#include "records/资源.h"
#include "rhythm/节奏感测试.h"
#include "support/engine_fixture.h"
#include "support/game_start.h"
#include "ui/UI.h"

class RhythmTest : public testsupport::EngineTest {
  protected:
    static constexpr const char* kPanel = "UI/节奏感测试/节奏感测试";
    static constexpr double kBeat = 0.23;
    static constexpr double kPlayback = 32 * kBeat;  // both phases

    void SetUp() override {
        EngineTest::SetUp();
        start();
    }
    // Loads the start scene as the program does and runs its first frame.
    void start(bool withMixer = false, double step = 1.0 / 60.0, double maxStep = 0) {
        makeEngine(step, withMixer, maxStep);
        ASSERT_TRUE(testsupport::startTheGame(e())) << logText();
    }
    节奏感测试* rhythm() { return UI::单例().获取面板<节奏感测试>(kPanel); }
    // Opens the test in free play at `level` the way the level select does; the panel's
    // template loads in a later frame, so this runs frames until the set-up has happened.
    节奏感测试* openFreePlay(int level) {
        UI::单例().显示面板<节奏感测试>(
            kPanel, UI层级::中层,
            eng::Callback<节奏感测试*>([level](节奏感测试* p) { p->初始化(level, 1, 0); }));
        for (int i = 0; i < 10 && !rhythm(); ++i)
            e().frame();
        return rhythm();
    }
    eng::GameObject* named(const std::string& n) { return rhythm()->UI对象.at(n).对象; }
    eng::GameObject* key(const std::string& timbre, int beat) {
        return named(timbre + std::to_string(beat));
    }
    std::string text(const char* n) { return named(n)->getComponent<eng::Text>()->text; }
    bool interactable(const char* n) { return named(n)->getComponent<eng::Button>()->interactable; }
    std::string look(const std::string& timbre, int beat) {
        auto* img = key(timbre, beat)->getComponent<eng::Image>();
        return img->sprite ? img->sprite->assetPath : "";
    }
    eng::Vec2 icon() { return rhythm()->UI对象.at("节奏进度图标").布局->anchoredPosition; }
    // Waits out both phases of a playback started now (the last beat's wait included).
    void listen() { e().runFor(kPlayback + 0.05); }
    void mark(const std::string& timbre, int beat) { click(key(timbre, beat)); }
    // Marks exactly the level's pattern, then submits.
    void answerPattern() {
        auto pattern = rhythm()->当前关卡音色;
        for (const auto& [timbre, beats] : pattern)
            for (int b : beats)
                mark(timbre, b);
        click(named("提交"));
    }
    std::vector<std::string> marksOn(const std::string& timbre, int beat) {
        std::vector<std::string> out;
        auto* k = key(timbre, beat);
        for (size_t i = 0; i < k->childCount(); ++i)
            if (!k->child(i)->isDestroying()) out.push_back(k->child(i)->name());
        return out;
    }
    static bool has(const std::vector<int>& v, int b) {
        return std::find(v.begin(), v.end(), b) != v.end();
    }
};

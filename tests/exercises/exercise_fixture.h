// Fixture for the exercises' screens: the real start-up, the list reached from the home screen's
// "更多练习", an exercise opened from it, and helpers to answer its questions.
#pragma once

#include <algorithm>

#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "exercises/更多练习.h"
#include "exercises/练习面板.h"
#include "support/engine_fixture.h"
#include "support/game_start.h"
#include "ui/UI.h"

class ExerciseTest : public testsupport::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        start(renderSound);
    }
    bool renderSound = false;  // the engine renders its sound offline, to be heard
    void start(bool withMixer = false) {
        makeEngine(1.0 / 60.0, withMixer);
        ASSERT_TRUE(testsupport::startTheGame(e())) << logText();
    }
    更多练习* list() { return UI::单例().获取面板<更多练习>(更多练习::模板); }
    练习面板* panel() {
        auto* p = UI::单例().获取面板<练习面板>(练习面板::模板之于(练习种类::音程));
        return p ? p : UI::单例().获取面板<练习面板>(练习面板::模板之于(练习种类::听写));
    }

    // Home -> "更多练习" -> the exercise's button, as a player clicks them.
    练习面板* open(const char* exercise) {
        auto* home = UI::单例().获取面板<面板>("UI/首页/首页");
        click(home->UI对象.at("更多练习").对象);
        for (int i = 0; i < 5 && !list(); ++i)
            e().frame();
        if (!list()) return nullptr;
        click(list()->UI对象.at(exercise).对象);
        for (int i = 0; i < 5 && !panel(); ++i)
            e().frame();
        return panel();
    }
    eng::GameObject* named(const std::string& n) { return panel()->UI对象.at(n).对象; }
    std::string text(const std::string& n) { return named(n)->getComponent<eng::Text>()->text; }
    std::string caption(const std::string& key) { return text(key + "字"); }
    bool interactable(const std::string& n) {
        return named(n)->getComponent<eng::Button>()->interactable;
    }
    // The playback's length: the cadence's steps at 0.8 s, the question's at its pace.
    double playLength() {
        const auto& q = panel()->题();
        double pace = 0.8;
        if (q.种类 == 练习种类::音阶) pace = 0.45;
        if (q.种类 == 练习种类::听写) pace = 0.6;
        if (q.种类 == 练习种类::和弦 && q.方式 != 练习::奏法::同时) pace = 0.5;
        return 0.8 * q.前奏步数 + pace * double(q.步.size() - size_t(q.前奏步数));
    }
    void listen() { e().runFor(playLength() + 0.05); }
    // Clicks the keys of the given answer items, then "提交".
    void answer(const std::vector<int>& items) {
        for (int item : items)
            click(named(panel()->键之于(item)));
        click(named("提交"));
    }
    // A wrong answer: the first option of each group that is not right.
    std::vector<int> wrongAnswer() {
        const auto& q = panel()->题();
        std::vector<int> out = q.答案;
        for (int o : q.选项)
            if (o < 练习::转位项 && o != q.答案[0]) {
                out[0] = o;
                break;
            }
        return out;
    }
    std::vector<std::string> marksOn(const std::string& key) {
        std::vector<std::string> out;
        for (size_t i = 0; i < named(key)->childCount(); ++i)
            if (!named(key)->child(i)->isDestroying()) out.push_back(named(key)->child(i)->name());
        return out;
    }
    std::vector<std::string> activeKeys() {
        std::vector<std::string> out;
        for (int i = 1; i <= 16; ++i)
            if (named("选" + std::to_string(i))->activeSelf())
                out.push_back("选" + std::to_string(i));
        for (int i = 0; i < 4; ++i)
            if (named("转" + std::to_string(i))->activeSelf())
                out.push_back("转" + std::to_string(i));
        return out;
    }
};

// Fixture for the advertising tests: the real start scene with the Ads component on the simulated
// SDK, the environment the settings come from (set per test, restored afterwards), and waits for
// what the SDK's own thread delivers.
#pragma once

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ads/Ads.h"
#include "ads/sdk/simulated_sdk.h"
#include "engine/ui/text.h"
#include "frame/事件.h"
#include "program/注册组件.h"
#include "support/engine_fixture.h"
#include "support/game_start.h"
#include "ui/UI.h"
#include "ui/面板.h"

class AdsTest : public testsupport::EngineTest {
  protected:
    static constexpr const char* kAppId = "3a9f0c6b21d4e8";
    static constexpr const char* kPlacement = "b71e4c09a5d23f";
    static constexpr const char* kHome = "UI/首页/首页";

    void SetUp() override {
        // Nothing from the outer environment may change what the SDK or the settings do.
        for (const char* name :
             {"TINGLI_ADS_APP_ID", "TINGLI_ADS_APP_KEY", "TINGLI_ADS_PLACEMENT_ID",
              "TINGLI_JOIN_GROUP_URL", "TINGLI_SETTINGS", "TINGLI_ADS_SIM_LOAD_SECONDS",
              "TINGLI_ADS_SIM_COUNTDOWN_SECONDS", "TINGLI_ADS_SIM_EU", "TINGLI_ADS_SIM_CONSENT",
              "TINGLI_ADS_SIM_FAILED_LOADS"})
            setEnv(name, nullptr);
        setEnv("TINGLI_ADS_APP_ID", kAppId);
        setEnv("TINGLI_ADS_PLACEMENT_ID", kPlacement);
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();
        for (auto& [name, value] : savedEnv_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    // Sets (or with null removes) an environment variable until the end of the test.
    void setEnv(const std::string& name, const char* value) {
        if (!savedEnv_.count(name)) {
            const char* old = std::getenv(name.c_str());
            savedEnv_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name.c_str(), value, 1);
        else
            ::unsetenv(name.c_str());
    }

    // A fresh engine with the start scene loaded as the program does, run until the home panel
    // is up. The SDK reads its settings now. `beforeScene` runs on the new engine first.
    // Frames last `frameStep` seconds of virtual time, or from it to `frameStepMax` when that is
    // larger (a seeded draw).
    void start(const std::function<void()>& beforeScene = {}) {
        makeEngine(frameStep, false, frameStepMax);
        if (beforeScene) beforeScene();
        ASSERT_TRUE(testsupport::startTheGame(e())) << logText();
        ASSERT_NE(Ads::instance, nullptr);
        ASSERT_NE(sim(), nullptr);
        事件::单例().添加监听事件("更新广告播放次数",
                                  eng::Callback<>([this] { ++countEvents; }, "test::计数"));
    }

    面板* home() { return UI::单例().获取面板<面板>(kHome); }
    eng::GameObject* homeButton(const char* name) { return home()->UI对象.at(name).对象; }
    adsdk::SimulatedAdSdk* sim() {
        return Ads::instance ? dynamic_cast<adsdk::SimulatedAdSdk*>(Ads::instance->所用SDK())
                             : nullptr;
    }

    // Runs frames until something the SDK's thread does has happened: its events are delivered
    // in the frame after the one that sent them, so a wait needs frames, never real time alone.
    bool waitFor(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            e().frame();
        }
        return true;
    }
    bool waitForLog(const std::string& fragment, int count = 1) {
        return waitFor([&] { return logCount(fragment) >= count; });
    }

    // Runs frames until the placement has a video (the load time is the SDK's setting).
    void waitUntilReady() {
        ASSERT_TRUE(waitFor([] { return Ads::instance->IsReady(); })) << logText();
    }
    // Runs out the countdown of the shown video and the frames until its reward is recorded.
    void watchToTheEnd() {
        e().runFor(5.0);
        ASSERT_TRUE(waitFor([] { return Ads::canReward(); })) << logText();
    }
    eng::GameObject* closeButton() { return find(sim()->videoScreen(), "关闭广告"); }

    static eng::GameObject* find(eng::GameObject* root, const std::string& name) {
        eng::GameObject* found = nullptr;
        if (root)
            root->walk(
                [&](eng::GameObject& o) {
                    if (!found && o.name() == name) found = &o;
                },
                true);
        return found;
    }
    // Every text shown or held by any object of the world.
    std::vector<std::string> worldTexts() {
        std::vector<std::string> out;
        for (auto& root : world().roots())
            for (auto* t : root->getComponentsInChildren<eng::Text>(true))
                out.push_back(t->text);
        return out;
    }
    int playCount() { return e().prefs().getInt("广告播放次数"); }
    int lines() { return static_cast<int>(e().log().lines().size()); }

    int countEvents = 0;                              // firings of "更新广告播放次数"
    double frameStep = 1.0 / 60.0, frameStepMax = 0;  // for the next start()

  private:
    std::map<std::string, std::optional<std::string>> savedEnv_;
};

// The four callbacks of PlayAd, counting their calls.
struct PlayCallbacks {
    int success = 0, error = 0, invalid = 0, closed = 0;
    std::thread::id successThread;

    void play() {
        Ads::PlayAd(eng::Callback<>(
                        [this] {
                            ++success;
                            successThread = std::this_thread::get_id();
                        },
                        "test::成功"),
                    eng::Callback<>([this] { ++error; }, "test::错误"),
                    eng::Callback<>([this] { ++invalid; }, "test::无效"),
                    eng::Callback<>([this] { ++closed; }, "test::关闭"));
    }
    int others() const { return error + invalid + closed; }
};

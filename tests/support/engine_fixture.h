// Test fixture: a fresh headless engine on a virtual clock per test, with a scratch asset
// folder (searched before the built assets) and a scratch data folder. Singletons are reset
// after each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "engine/audio/mixer.h"
#include "engine/backend/headless/headless_platform.h"
#include "engine/loop/click.h"
#include "engine/loop/engine.h"
#include "frame/普通单例.h"

namespace testsupport {

inline std::filesystem::path makeTempDir(const std::string& tag) {
    std::random_device rd;
    auto p = std::filesystem::temp_directory_path() /
             ("tingli-" + tag + "-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(p);
    return p;
}

inline void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// The audio output of a test with a mixer: the mixer, and a note of each clip it was asked to
// play, in order.
class PlayLog final : public eng::AudioSystem {
  public:
    explicit PlayLog(std::unique_ptr<eng::Mixer> mixer) : mixer_(std::move(mixer)) {}
    eng::VoiceId play(std::shared_ptr<const eng::AudioClip> clip, float volume, bool loop,
                      double time, eng::AudioPlacement placement) override {
        played.push_back(clip);
        return mixer_->play(std::move(clip), volume, loop, time, placement);
    }
    void setVolume(eng::VoiceId v, float volume) override { mixer_->setVolume(v, volume); }
    void setLoop(eng::VoiceId v, bool loop) override { mixer_->setLoop(v, loop); }
    void pause(eng::VoiceId v) override { mixer_->pause(v); }
    void resume(eng::VoiceId v) override { mixer_->resume(v); }
    void stop(eng::VoiceId v) override { mixer_->stop(v); }
    bool isPlaying(eng::VoiceId v) const override { return mixer_->isPlaying(v); }
    void update(double engineTime) override { mixer_->update(engineTime); }

    eng::Mixer& mixer() { return *mixer_; }
    std::vector<std::shared_ptr<const eng::AudioClip>> played;

  private:
    std::unique_ptr<eng::Mixer> mixer_;
};

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scratchAssets = makeTempDir("assets");
        dataDir = makeTempDir("data");
        makeEngine();
    }
    void TearDown() override {
        单例重置::全部重置();
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(scratchAssets, ec);
        std::filesystem::remove_all(dataDir, ec);
    }

    // A new engine over the same folders (the previous one, if any, goes first). With `maxStep`
    // above `step`, each frame lasts from `step` to `maxStep` seconds (a seeded draw).
    void makeEngine(double step = 1.0 / 60.0, bool withMixer = false, double maxStep = 0) {
        单例重置::全部重置();
        engine.reset();
        eng::EngineConfig c;
        c.platform = std::make_unique<eng::HeadlessPlatform>();
        c.assetRoots = {scratchAssets, TINGLI_TEST_ASSETS};
        c.dataDir = dataDir;
        auto vc = maxStep > step ? std::make_unique<eng::VirtualClock>(step, maxStep, 7)
                                 : std::make_unique<eng::VirtualClock>(step);
        clock = vc.get();
        c.clock = std::move(vc);
        c.quietLog = true;
        c.seed = 12345;
        c.prefsWriter = prefsWriter;
        mixer = nullptr;
        playLog = nullptr;
        if (withMixer) {
            // Offline: the mixer renders up to each frame's time and keeps what it rendered.
            auto m = std::make_unique<eng::Mixer>(eng::Mixer::Mode::Offline);
            m->followEngineTime(true);
            mixer = m.get();
            auto log = std::make_unique<PlayLog>(std::move(m));
            playLog = log.get();
            c.audio = std::move(log);
        }
        engine = std::make_unique<eng::Engine>(std::move(c));
    }

    void asset(const std::string& rel, const std::string& text) {
        writeFile(scratchAssets / rel, text);
    }

    eng::Engine& e() { return *engine; }
    eng::World& world() { return engine->world(); }

    // Clicks the object's centre through the pointer path and runs the frame that handles it.
    void click(eng::GameObject* obj) {
        ASSERT_NE(obj, nullptr);
        ASSERT_TRUE(eng::queueClick(*engine, *obj)) << obj->name() << " is not on a canvas";
        engine->frame();
    }

    // The log so far, one line each, for failure messages.
    std::string logText() const {
        std::string out;
        for (auto& l : engine->log().lines())
            out += l + "\n";
        return out;
    }
    int logCount(const std::string& fragment) const {
        int n = 0;
        for (auto& l : engine->log().lines())
            if (l.find(fragment) != std::string::npos) ++n;
        return n;
    }

    std::filesystem::path scratchAssets, dataDir;
    std::unique_ptr<eng::Engine> engine;
    eng::VirtualClock* clock = nullptr;
    eng::Mixer* mixer = nullptr;     // set when made withMixer
    PlayLog* playLog = nullptr;      // the same, with the clips it was asked to play
    eng::Prefs::Writer prefsWriter;  // how the next engine writes its preferences (default: files)
};

}  // namespace testsupport

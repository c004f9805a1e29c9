// The engine: one object that owns the scene, the frame loop, assets, preferences, the data
// folder, the log, input and the platform. Tests make a fresh one per case.
//
// One frame, in order:
//   1. sample the clock;  2. platform input, keyboard state, pointer events (clicks);
//   3. asynchronous loads and scene loads requested in earlier frames complete;
//   4. start() of new components, update() of components;  5. routines resume;
//   6. sound output update;  7. destructions complete;  8. changed preferences are written;
//   9. the platform presents the frame.
#pragma once

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_store.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/loop/clock.h"
#include "engine/loop/scheduler.h"
#include "engine/platform/keyboard.h"
#include "engine/platform/platform.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/storage/data_folder.h"
#include "engine/text/translator.h"
#include "engine/ui/event_system.h"

namespace eng {

struct EngineConfig {
    std::vector<std::filesystem::path> assetRoots;
    std::filesystem::path dataDir;       // empty: a store kept in memory, no files
    std::unique_ptr<Clock> clock;        // default: virtual, 1/60 s steps
    std::unique_ptr<Platform> platform;  // required: the program or the test supplies it
    std::unique_ptr<AudioSystem> audio;  // default: none (silent)
    uint64_t seed = 5489u;
    bool quietLog = false;
    Prefs::Writer prefsWriter;  // default: atomic file writes
};

// A scene load requested through loadSceneAsync.
struct SceneOp : AsyncOp {
    std::string name;
    bool found = false;
};

class Engine : public WorldHost {
  public:
    explicit Engine(EngineConfig config);
    virtual ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine the app runs on (the most recently constructed one that still exists).
    static Engine& current();
    static bool exists();

    World& world() { return world_; }
    AssetStore& assets() { return assets_; }
    ComponentRegistry& registry() { return registry_; }
    Prefs& prefs() { return *prefs_; }
    DataFolder& dataFolder() { return data_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    Platform& platform() { return *platform_; }
    Keyboard& keyboard() { return keyboard_; }
    EventSystem& pointer() { return pointer_; }
    Scheduler& routines() override { return scheduler_; }
    AudioSystem* audio() override { return audio_.get(); }
    Clock& clock() { return *clock_; }
    const Translator& translator() const { return translator_; }

    // Shows the texts in the first of `languages` (locale names, most wanted first) that has a
    // catalogue of `domain` under the asset roots, else in the source texts; the texts that
    // objects took from their templates change at once. Returns the catalogue's language, ""
    // for the source texts. A catalogue that cannot be read is logged and passed over.
    std::string useLanguage(const std::vector<std::string>& languages, std::string_view domain);

    double time() const override { return time_; }
    double deltaTime() const override { return delta_; }
    uint64_t frameCount() const override { return frame_; }
    // When a sound asked for now should start: the running routine's due time, else now.
    double audioTime() const override { return scheduler_.dueTime(time_); }
    // How: a sound asked for by a routine is part of a sequence, any other (a click handler's)
    // was triggered by the user and starts at once.
    AudioPlacement audioPlacement() const override {
        return scheduler_.insideRoutine() ? AudioPlacement::Sequenced : AudioPlacement::Immediate;
    }

    // Runs one frame.
    void frame();

    // Asks for a frame at time `t` at the latest: for what a component watches in update() (a
    // notice's end, a countdown's next second, an answer from another thread). A window with
    // nothing new to draw sleeps until the earliest of these and the routines' due times. A
    // request holds for the frame it is made in.
    void requestFrameAt(double t) { frameWanted_ = std::min(frameWanted_, t); }
    // When the next frame is needed: now when something waits for the next frame (a routine,
    // a load, a scene), else the earliest due routine or requested frame; infinity for none.
    double nextFrameDue() const;
    // Runs frames until virtual time has moved `seconds` further (at least one frame).
    void runFor(double seconds);
    void runFrames(int n);

    // Ends the run: something the game cannot do without is missing (the home screen's template,
    // the canvas). The program stops after this frame, says `why` and exits with status 1. The
    // first reason holds.
    void fail(std::string why) {
        if (failure_.empty()) failure_ = std::move(why);
    }
    const std::string& failure() const { return failure_; }

    // Replaces the current scene with the scene file `name` (assets/scenes/NAME.json): objects
    // not kept across loads are destroyed at the end of the frame, the new ones are made at the
    // start of the next frame. False when no such scene exists.
    bool loadScene(const std::string& name);
    std::shared_ptr<SceneOp> loadSceneAsync(const std::string& name);
    // Makes the scene's objects now (start-up).
    bool loadSceneNow(const std::string& name);

  private:
    static Engine*& currentSlot();
    void completeScenes();

    Engine* previous_ = nullptr;
    Log log_;
    Random random_;
    ComponentRegistry registry_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<AudioSystem> audio_;
    DataFolder data_;
    std::unique_ptr<Prefs> prefs_;
    Translator translator_;
    AssetStore assets_;
    Keyboard keyboard_;
    EventSystem pointer_;
    World world_;
    Scheduler scheduler_;  // after the world: routines are dropped before the scene
    std::vector<std::shared_ptr<SceneOp>> sceneOps_;
    double time_ = 0, delta_ = 0;
    double frameWanted_ = std::numeric_limits<double>::infinity();
    uint64_t frame_ = 0;
    bool firstFrame_ = true;
    std::string failure_;
};

}  // namespace eng

// A stand-in for a phone advertising SDK, for desktop runs and tests. It loads a video some
// seconds after start and again after each show, shows it as a full-screen overlay with a
// countdown and a close button, and sends every event from a thread of its own. Time is the
// engine's, so tests drive it with the virtual clock. An event sent in frame N is delivered in
// the hand-over of frame N+1, on that thread while the main thread waits, so a run repeats exactly
// whatever the machine's load. Settings: sim_settings.h.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ads/sdk/ad_sdk.h"
#include "ads/sdk/event_worker.h"
#include "ads/sdk/sim_screens.h"
#include "ads/sdk/sim_settings.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace eng {
class Engine;
class GameObject;
class Log;
}  // namespace eng

namespace adsdk {

class SimulatedAdSdk;

// Gives the simulated SDK its frame: added to the object the SDK is given as its home.
class SimulatedSdkDriver : public eng::Component {
  public:
    SimulatedSdkDriver() { wantUpdates(); }
    void update() override;
    SimulatedAdSdk* sdk = nullptr;  // cleared when the SDK goes first
};

class SimulatedAdSdk : public AdSdk {
  public:
    // Where the overlays go: an object drawn above every panel (null: a canvas of their own).
    using OverlayParent = std::function<eng::GameObject*()>;

    SimulatedAdSdk(eng::GameObject& home, SimSettings settings, OverlayParent overlayParent);
    ~SimulatedAdSdk() override;

    void requestUserLocation(std::shared_ptr<LocationListener> listener) override;
    void initialize(const std::string& appId, const std::string& appKey) override;
    void subscribe(AdEvent kind, AdHandler handler) override;
    void addAutoLoadPlacements(const std::vector<std::string>& placementIds) override;
    bool isReady(const std::string& placementId) override;
    void show(const std::string& placementId) override;
    // Delivers the events sent before the current frame; the main thread waits for them at most
    // kHandOverLimit (then logs one line and stops waiting until the thread has caught up).
    void handOverEvents() override;
    void shutdown() override;
    int consentLevel() const override { return consent_.load(); }
    void showConsentDialog() override { consentAsked_.store(true); }

    static constexpr std::chrono::milliseconds kHandOverLimit{5000};

    // Main thread, once a frame (from the driver): the hand-over, then loads and the countdown.
    void tick();
    std::thread::id eventThread() const { return worker_.threadId(); }
    // The overlays while they are up, else null.
    eng::GameObject* videoScreen() const { return video_.root ? screenRoot_.get() : nullptr; }
    eng::GameObject* consentScreen() const { return consentRoot_.get(); }

  private:
    struct Placement {
        bool ready = false;
        bool loading = false;
        double due = 0;
    };
    struct Showing {
        std::string placementId;
        std::string showId;
        double endsAt = 0;
        bool rewarded = false;
    };

    void post(AdEvent kind, AdEventArgs args);
    void startLoading(Placement& p);
    void finishLoading(const std::string& id, Placement& p);
    void updateShowing();
    std::map<std::string, std::string> info(const Showing& s) const;
    // Main thread, from the overlay's buttons.
    void clickVideo();
    void closeVideo();
    void answerConsent(int level);
    void openConsentDialog();
    eng::GameObject* overlayParent();

    eng::Engine& engine_;
    eng::Log& log_;
    SimSettings settings_;
    OverlayParent overlayParent_;
    eng::Ref<SimulatedSdkDriver> driver_;

    // Main thread only; each event carries a copy of its handlers to the worker.
    std::map<AdEvent, std::vector<AdHandler>> handlers_;
    std::map<std::string, Placement> placements_;
    bool initialised_ = false;
    int failuresLeft_ = 0;
    int shows_ = 0;
    bool behind_ = false;  // a hand-over ran out of time and the thread has not caught up yet
    std::optional<Showing> showing_;
    VideoScreen video_;
    eng::Ref<eng::GameObject> screenRoot_, consentRoot_;

    // Read and written from any thread.
    std::atomic<int> consent_;
    std::atomic<bool> consentAsked_{false};

    EventWorker worker_;  // last: stopped before anything it could touch goes
};

}  // namespace adsdk

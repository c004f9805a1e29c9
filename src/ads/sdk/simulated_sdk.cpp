// The simulated advertising SDK (see simulated_sdk.h). Everything but event delivery runs on the
// main thread, from the driver's frame step and from the overlay's buttons.
#include "ads/sdk/simulated_sdk.h"

#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace adsdk {

namespace {
// Frame times are sums of steps and may fall a hair short of the time they stand for (180 steps
// of 1/60 s end just below 3 s): a due time is met within this much.
constexpr double kTimeSlack = 1e-9;
}  // namespace

void SimulatedSdkDriver::update() {
    // The driver belongs to the home object and can outlive the SDK, whose destructor sets this
    // pointer to null.
    if (sdk) sdk->tick();
}

SimulatedAdSdk::SimulatedAdSdk(eng::GameObject& home, SimSettings settings,
                               OverlayParent overlayParent)
    : engine_(eng::Engine::current()),
      log_(engine_.log()),
      settings_(settings),
      overlayParent_(std::move(overlayParent)),
      failuresLeft_(settings.failedLoads),
      consent_(settings.consent) {
    // The SDK is no component itself, so it gets its frame step from a driver added to the home
    // object.
    auto* driver = home.addComponent<SimulatedSdkDriver>();
    driver->sdk = this;
    driver_ = driver;
}

SimulatedAdSdk::~SimulatedAdSdk() {
    // Queued jobs hold a pointer to this SDK, so the worker is stopped before anything they use is
    // taken apart.
    shutdown();
    if (auto* d = driver_.get()) d->sdk = nullptr;
    if (auto* r = screenRoot_.get()) r->destroy();
    if (auto* r = consentRoot_.get()) r->destroy();
}

void SimulatedAdSdk::requestUserLocation(std::shared_ptr<LocationListener> listener) {
    if (!listener) return;
    // The answer is worked out now, on the main thread, so the job carries a plain number. Posted
    // in frame 7 it has batch 7, and the hand-over of frame 8 releases it because 7 < 8.
    int location = settings_.userInEu ? kLocationEuropeanUnion : kLocationElsewhere;
    worker_.post(engine_.frameCount(),
                 [listener, location] { listener->didGetUserLocation(location); });
}

void SimulatedAdSdk::initialize(const std::string& appId, const std::string& /*appKey*/) {
    initialised_ = true;
    log_.info("simulated ad SDK: started for app \"" + appId + "\"");
}

void SimulatedAdSdk::subscribe(AdEvent kind, AdHandler handler) {
    // Handlers add up and do not replace each other; an event runs them in the order they
    // subscribed.
    handlers_[kind].push_back(std::move(handler));
}

void SimulatedAdSdk::addAutoLoadPlacements(const std::vector<std::string>& placementIds) {
    for (const auto& id : placementIds) {
        auto& p = placements_[id];
        // Naming a placement again neither restarts a load in progress nor discards a video that
        // is ready.
        if (!p.ready && !p.loading) startLoading(p);
    }
}

bool SimulatedAdSdk::isReady(const std::string& placementId) {
    auto it = placements_.find(placementId);
    // While one video shows, no placement reports ready, since show would refuse a second one.
    return initialised_ && !showing_ && it != placements_.end() && it->second.ready;
}

void SimulatedAdSdk::show(const std::string& placementId) {
    AdEventArgs args;
    args.placementId = placementId;
    if (showing_) {
        args.errorCode = "busy";
        args.errorMessage = "a video is already showing";
        post(AdEvent::PlayFail, args);
        return;
    }
    auto it = placements_.find(placementId);
    if (!initialised_ || it == placements_.end() || !it->second.ready) {
        args.errorCode = "not_ready";
        args.errorMessage = "no video is ready for this placement";
        post(AdEvent::PlayFail, args);
        return;
    }
    // The loaded video is used up here. The placement starts its next load only in closeVideo.
    it->second.ready = false;
    eng::GameObject* parent = overlayParent();
    video_ = buildVideoScreen(engine_.world(), parent);
    // The cover is either the root itself or its own canvas; remember whichever to destroy.
    screenRoot_ = parent ? video_.root : video_.root->parent();
    video_.video->onClickEvent.add(eng::Callback<>::member(this, &SimulatedAdSdk::clickVideo));
    video_.close->onClickEvent.add(eng::Callback<>::member(this, &SimulatedAdSdk::closeVideo));

    Showing s;
    s.placementId = placementId;
    s.showId = "sim-" + std::to_string(++shows_);
    s.endsAt = engine_.time() + settings_.countdownSeconds;
    // updateShowing dereferences showing_, so it must be set first.
    showing_ = s;
    updateShowing();
    post(AdEvent::VideoStart, [&] {
        AdEventArgs a;
        a.placementId = placementId;
        a.callbackInfo = info(*showing_);
        return a;
    }());
}

void SimulatedAdSdk::handOverEvents() {
    uint64_t frame = engine_.frameCount();
    // When handlers fall behind, one frame waits the full limit and warns. Later frames pass a
    // limit of zero, which still releases their events but does not hold up the frame. Once the
    // worker has caught up, behind_ clears and the full wait applies again.
    bool done =
        worker_.deliverBefore(frame, behind_ ? std::chrono::milliseconds(0) : kHandOverLimit);
    if (!done && !behind_)
        log_.warning("simulated ad SDK: events sent before frame " + std::to_string(frame) +
                     " were not handled within " + std::to_string(kHandOverLimit.count()) +
                     " ms; frames go on without waiting for them");
    behind_ = !done;
}

void SimulatedAdSdk::shutdown() {
    // The worker has to stop before the handlers are cleared, so the last events still run. A
    // second call finds it stopped and gets true, so it logs no warning.
    if (!worker_.stop())
        log_.warning("simulated ad SDK: events still undelivered after " +
                     std::to_string(adsdk::EventWorker::kStopLimit.count()) +
                     " ms at shutdown were dropped");
    handlers_.clear();
}

void SimulatedAdSdk::tick() {
    // The app asks for the hand-over before it pays out; doing it here too delivers events even
    // when nothing asks. Whichever comes first in a frame delivers the same events (those sent
    // before the frame), so the order of the two does not matter.
    handOverEvents();
    double now = engine_.time();
    for (auto& [id, p] : placements_) {
        // A failed load starts the next one at once, so loading is tested again below, and the
        // frame is then requested for the new due time.
        if (p.loading && now + kTimeSlack >= p.due) finishLoading(id, p);
        if (p.loading) engine_.requestFrameAt(p.due);
    }
    if (showing_) updateShowing();
    // Reading and clearing in one step loses no request that arrives from the worker meanwhile.
    // Several requests before one tick open one dialog, and it is built here because the UI
    // belongs to the main thread.
    if (consentAsked_.exchange(false)) openConsentDialog();
}

void SimulatedAdSdk::post(AdEvent kind, AdEventArgs args) {
    // An event nobody subscribed to is dropped now; a later subscriber does not receive it.
    auto it = handlers_.find(kind);
    if (it == handlers_.end() || it->second.empty()) return;
    // The next frame hands the event over.
    engine_.requestFrameAt(engine_.time());
    // The job takes its own copy of the handlers, so a later subscribe or the clearing in shutdown
    // cannot change the list while the worker walks it.
    worker_.post(engine_.frameCount(), [this, handlers = it->second, args = std::move(args)] {
        for (const auto& h : handlers)
            h(*this, args);
    });
}

void SimulatedAdSdk::startLoading(Placement& p) {
    p.loading = true;
    // Only the due time is set here; tick asks the engine for a frame at that time.
    p.due = engine_.time() + settings_.loadSeconds;
}

void SimulatedAdSdk::finishLoading(const std::string& id, Placement& p) {
    p.loading = false;
    AdEventArgs args;
    args.placementId = id;
    // The failures are counted across all placements together. With one placement, 2 failures and
    // 3 seconds per load, loads fail at about 3 and 6 seconds and the video is ready at about 9.
    if (failuresLeft_ > 0) {
        --failuresLeft_;
        args.errorCode = "no_fill";
        args.errorMessage = "no video available";
        post(AdEvent::LoadFail, args);
        startLoading(p);  // an automatically loaded placement keeps trying
        return;
    }
    p.ready = true;
    post(AdEvent::Load, args);
}

void SimulatedAdSdk::updateShowing() {
    Showing& s = *showing_;
    double left = s.endsAt - engine_.time();
    // Rounding up shows 5 while 4.2 seconds remain, and the slack keeps a remainder a hair above 4
    // from showing 5. If the end is at 10 and 5 is shown, the next frame is requested for 10 - 4 =
    // 6, when the caption turns to 4.
    int seconds = left <= 0 ? 0 : static_cast<int>(std::ceil(left - kTimeSlack));
    if (video_.countdown) video_.countdown->text = countdownCaption(seconds);
    // The countdown's next second.
    if (seconds > 0) engine_.requestFrameAt(s.endsAt - (seconds - 1));
    // The screen stays up after the countdown and this runs on every tick, so the flag keeps the
    // reward from being sent twice.
    if (seconds == 0 && !s.rewarded) {
        // Set before info(s) is built, so both events report reward "1". A video closed early
        // reports "0".
        s.rewarded = true;
        AdEventArgs args;
        args.placementId = s.placementId;
        args.callbackInfo = info(s);
        post(AdEvent::VideoEnd, args);
        post(AdEvent::Reward, args);
    }
}

std::map<std::string, std::string> SimulatedAdSdk::info(const Showing& s) const {
    return {
        {"placement_id", s.placementId}, {"show_id", s.showId}, {"reward", s.rewarded ? "1" : "0"}};
}

void SimulatedAdSdk::clickVideo() {
    if (!showing_) return;
    AdEventArgs args;
    args.placementId = showing_->placementId;
    post(AdEvent::Click, args);
}

void SimulatedAdSdk::closeVideo() {
    if (!showing_) return;
    // The copy is needed because the close event and the next load still use these values after
    // showing_ is emptied.
    Showing s = *showing_;
    showing_.reset();
    if (auto* r = screenRoot_.get()) r->destroy();
    screenRoot_ = {};
    // The pointers refer to controls under the destroyed root, so they are dropped with it.
    video_ = {};
    AdEventArgs args;
    args.placementId = s.placementId;
    args.callbackInfo = info(s);
    // The worker keeps the order of posting, so a reward earned earlier is handled before this
    // close.
    post(AdEvent::Close, args);
    // The next video of the placement starts loading once this one is gone.
    auto& p = placements_[s.placementId];
    if (!p.ready && !p.loading) startLoading(p);
}

void SimulatedAdSdk::answerConsent(int level) {
    // The level may be read from the SDK's thread through consentLevel, hence the atomic store.
    consent_.store(level);
    if (auto* r = consentRoot_.get()) r->destroy();
    consentRoot_ = {};
    log_.info(std::string("simulated ad SDK: consent ") +
              (level == kConsentGranted ? "granted" : "denied"));
}

void SimulatedAdSdk::openConsentDialog() {
    // A request made while the dialog is up opens no second one.
    if (consentRoot_) return;
    eng::GameObject* parent = overlayParent();
    ConsentScreen s = buildConsentScreen(engine_.world(), parent);
    // Without a parent the dialog has its own canvas, and that is what answerConsent must destroy.
    consentRoot_ = parent ? s.root : s.root->parent();
    s.agree->onClickEvent.add(eng::Callback<>([this] { answerConsent(kConsentGranted); }, "同意"));
    s.decline->onClickEvent.add(eng::Callback<>([this] { answerConsent(kConsentDenied); }, "拒绝"));
}

eng::GameObject* SimulatedAdSdk::overlayParent() {
    return overlayParent_ ? overlayParent_() : nullptr;
}

}  // namespace adsdk

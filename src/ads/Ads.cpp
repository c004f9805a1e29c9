// The advertising component (see Ads.h).
#include "ads/Ads.h"

#include <nlohmann/json.hpp>

#include "ads/sdk/simulated_sdk.h"
#include "ads/注册.h"
#include "engine/core/log.h"
#include "engine/loop/engine.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"
#include "frame/事件.h"
#include "services/偏好.h"
#include "services/构建设置.h"

namespace {

// A static inside the function is built on first use, so the factory can be set before any Ads
// component exists. While it is empty, awake takes the simulated SDK.
Ads::SdkFactory& sdkFactory() {
    static Ads::SdkFactory factory;
    return factory;
}

Ads::视频父级& videoParent() {
    static Ads::视频父级 parent;
    return parent;
}

// The environment is read again each time an SDK is built, so a component that wakes later sees
// the values of that moment.
std::unique_ptr<adsdk::AdSdk> simulatedSdk(eng::GameObject& home) {
    auto settings = adsdk::SimSettings::fromEnvironment(eng::Engine::current().log());
    // Asked when a video opens, so a parent handed over after this SDK started still counts.
    auto overlayParent = []() -> eng::GameObject* {
        // Calling an empty std::function throws, hence the test first. A null answer makes the
        // SDK's screens build a canvas of their own.
        return videoParent() ? videoParent()() : nullptr;
    };
    return std::make_unique<adsdk::SimulatedAdSdk>(home, settings, overlayParent);
}

// A std::map iterates in key order, so the logged fields come sorted: placement_id, reward,
// show_id.
std::string asJson(const std::map<std::string, std::string>& info) {
    return nlohmann::json(info).dump();
}

}  // namespace

void 注册广告组件(eng::ComponentRegistry& registry) {
    registry.add<Ads>("Ads");
}

奖励交接& Ads::交接() {
    static 奖励交接 shared;
    return shared;
}

void Ads::设置SDK工厂(SdkFactory factory) {
    sdkFactory() = std::move(factory);
}

void Ads::设置视频父级(视频父级 parent) {
    videoParent() = std::move(parent);
}

void Ads::awake() {
    gameObject()->setKeepAcrossLoads(true);
    // The component that woke last becomes the one PlayAd uses. onDestroy compares against this
    // pointer before it clears anything shared.
    instance = this;
    log_ = &eng::Engine::current().log();
    auto& factory = sdkFactory();
    // InitializeAds dereferences both log_ and sdk_, so both are set before it is called.
    sdk_ = factory ? factory(*gameObject()) : simulatedSdk(*gameObject());
    InitializeAds();
}

void Ads::InitializeAds() {
    // A factory may return null. The component then lives on without advertisements, which is why
    // the other uses of sdk_ on the frame path test it too.
    if (!sdk_) return;
    const auto& settings = 构建设置::当前();
    placementId_ = settings.广告位ID;
    // The listener keeps plain references to the SDK and the log. Sharing its ownership does not
    // keep those two alive; stopping the SDK before it is freed does.
    sdk_->requestUserLocation(std::make_shared<GetLocationListener>(*sdk_, *log_));
    sdk_->initialize(settings.应用ID, settings.应用密钥);
    addAutoLoadAdPlacementID();
}

void Ads::addAutoLoadAdPlacementID() {
    using adsdk::AdEvent;
    auto on = [&](AdEvent kind, void (Ads::*handler)(adsdk::AdSdk&, const adsdk::AdEventArgs&)) {
        // The handlers are bound to this component, so the SDK has to be stopped before the
        // component goes.
        sdk_->subscribe(kind, adsdk::AdHandler::member(this, handler));
    };
    on(AdEvent::Load, &Ads::onAdLoad);
    on(AdEvent::LoadFail, &Ads::onAdLoadFail);
    on(AdEvent::VideoStart, &Ads::onAdVideoStartEvent);
    on(AdEvent::VideoEnd, &Ads::onAdVideoEndEvent);
    on(AdEvent::PlayFail, &Ads::onAdVideoPlayFail);
    on(AdEvent::Click, &Ads::onAdClick);
    on(AdEvent::Reward, &Ads::onReward);
    on(AdEvent::Close, &Ads::onAdVideoClosedEvent);
    // Loading is requested last, once every handler is subscribed. The simulated SDK drops an
    // event that has no handler when it is sent.
    sdk_->addAutoLoadPlacements({placementId_});
}

bool Ads::IsReady() {
    return sdk_ && sdk_->isReady(placementId_);
}

void Ads::showAutoAd(eng::Callback<> action) {
    // The callback is stored before the video opens, because the reward and the close are matched
    // to it later, from the SDK's thread.
    交接().设置当前回调(std::move(action));
    if (sdk_) sdk_->show(placementId_);
}

void Ads::PlayAd(eng::Callback<> success, const eng::Callback<>&, const eng::Callback<>&,
                 const eng::Callback<>&) {
    // Here the callback runs inside the call itself and bypasses the hand-over, so the play count
    // and its event stay untouched.
    if (偏好().getInt("mmmmmgg") == 1) {
        success();
        return;
    }
    if (instance && instance->IsReady()) instance->showAutoAd(std::move(success));
}

void Ads::DoCallback(eng::Callback<> action) {
    交接().追加(std::move(action));
}

void Ads::update() {
    if (sdk_) sdk_->handOverEvents();
    付清();
}

// Stopping comes first because the last events it delivers may include a close that queues one
// more callback. The SDK object stays in place, so onDestroy calls shutdown on it a second time.
void Ads::退出前结清() {
    if (!instance) return;
    if (instance->sdk_) instance->sdk_->shutdown();
    instance->付清();
}

void Ads::付清() {
    auto& engine = eng::Engine::current();
    // The queue is asked again on each pass, so a callback the SDK's thread adds meanwhile can
    // still be paid in this call.
    while (auto action = 交接().取出()) {
        engine.log().info("广告回调：" + action->label());
        (*action)();
        auto& prefs = 偏好();
        // The count is stored before the event fires, so listeners that read it see the new value:
        // with 4 stored, they find 5.
        prefs.setInt("广告播放次数", prefs.getInt("广告播放次数") + 1);
        事件::单例().触发事件("更新广告播放次数");
    }
}

// After an ordinary onDestroy this second run changes nothing: sdk_ is null and instance no longer
// points here.
Ads::~Ads() {
    // An engine that goes away frees its scene without onDestroy: stop the SDK and let go of the
    // shared state all the same, so no later engine sees this component or its rewards.
    Ads::onDestroy();
}

void Ads::onDestroy() {
    // Once shutdown returns no handler runs, so nothing below can race with the SDK's thread.
    if (sdk_) sdk_->shutdown();
    sdk_.reset();
    // If another Ads has woken since, instance and the waiting rewards belong to it and must
    // survive this one's end.
    if (instance == this) {
        instance = nullptr;
        交接().清空();
    }
}

void Ads::onAdLoad(adsdk::AdSdk&, const adsdk::AdEventArgs& args) {
    log_->info("Developer callback onAdLoad :" + args.placementId);
}

void Ads::onAdLoadFail(adsdk::AdSdk&, const adsdk::AdEventArgs& args) {
    log_->info("Developer callback onAdLoadFail :" + args.placementId +
               "--erg.code:" + args.errorCode + "--msg:" + args.errorMessage);
}

void Ads::onAdVideoStartEvent(adsdk::AdSdk&, const adsdk::AdEventArgs& args) {
    log_->info("Developer onAdVideoStartEvent------->" + asJson(args.callbackInfo));
}

void Ads::onAdVideoEndEvent(adsdk::AdSdk&, const adsdk::AdEventArgs& args) {
    log_->info("Developer onAdVideoEndEvent------->" + asJson(args.callbackInfo));
}

void Ads::onAdVideoPlayFail(adsdk::AdSdk&, const adsdk::AdEventArgs& args) {
    // A list of pairs that each start with a string becomes a JSON object, for example
    // {"code":"busy","message":"a video is already showing"}.
    nlohmann::json error = {{"code", args.errorCode}, {"message", args.errorMessage}};
    log_->info("Developer onAdVideoPlayFail------->" + error.dump());
}

void Ads::onAdClick(adsdk::AdSdk&, const adsdk::AdEventArgs& args) {
    log_->info("Developer callback onAdClick :" + args.placementId);
}

void Ads::onReward(adsdk::AdSdk&, const adsdk::AdEventArgs& args) {
    log_->info("Developer onReward------->" + asJson(args.callbackInfo));
    // Only a note is made here. Nothing is queued until the video closes, so the callback does not
    // run beneath a video still on screen.
    交接().记录奖励();
}

void Ads::onAdVideoClosedEvent(adsdk::AdSdk&, const adsdk::AdEventArgs& args) {
    log_->info("Developer onAdVideoClosedEvent------->" + asJson(args.callbackInfo));
    // This runs on the SDK's thread, so the callback is only queued; 付清 runs it on the main
    // thread. A video closed before its reward queues nothing.
    if (auto paid = 交接().领取奖励()) DoCallback(std::move(*paid));
}

void Ads::GetLocationListener::didGetUserLocation(int location) {
    log_.info("Developer callback didGetUserLocation(): " + std::to_string(location));
    // Consent is asked for only while the level is unknown, so a user who has agreed or declined
    // is not asked again. Both SDK calls are among those allowed from any thread.
    if (location == adsdk::kLocationEuropeanUnion && sdk_.consentLevel() == adsdk::kConsentUnknown)
        sdk_.showConsentDialog();
}

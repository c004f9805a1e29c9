// The app's one link to the advertising SDK: starts it, keeps the rewarded-video placement
// loading, and offers PlayAd to the screens. SDK events arrive on the SDK's thread; the reward and
// the close of one video become one pending callback, paid out on the main thread in the frame
// step, counted in the preferences and announced on the event centre.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "ads/sdk/ad_sdk.h"
#include "ads/奖励交接.h"
#include "engine/core/callback.h"
#include "engine/scene/component.h"

namespace eng {
class GameObject;
class Log;
}  // namespace eng

class Ads : public eng::Component {
  public:
    using SdkFactory = std::function<std::unique_ptr<adsdk::AdSdk>(eng::GameObject& home)>;

    // Answers the SDK's location request; may run on any thread.
    class GetLocationListener : public adsdk::LocationListener {
      public:
        GetLocationListener(adsdk::AdSdk& sdk, eng::Log& log) : sdk_(sdk), log_(log) {}
        void didGetUserLocation(int location) override;

      private:
        adsdk::AdSdk& sdk_;
        eng::Log& log_;
    };

    static inline Ads* instance = nullptr;

    Ads() { wantUpdates(); }
    ~Ads() override;

    // Runs `success` once the user has earned the reward of a shown video (or at once when the
    // preference "mmmmmgg" is 1). With no video ready nothing happens. The other three are
    // accepted and never called.
    static void PlayAd(eng::Callback<> success, const eng::Callback<>& error,
                       const eng::Callback<>& invalid, const eng::Callback<>& onClosed);

    void InitializeAds();
    void addAutoLoadAdPlacementID();
    bool IsReady();
    void showAutoAd(eng::Callback<> action);

    // SDK event handlers (SDK thread).
    void onAdLoad(adsdk::AdSdk& sender, const adsdk::AdEventArgs& args);
    void onAdLoadFail(adsdk::AdSdk& sender, const adsdk::AdEventArgs& args);
    void onAdVideoStartEvent(adsdk::AdSdk& sender, const adsdk::AdEventArgs& args);
    void onAdVideoEndEvent(adsdk::AdSdk& sender, const adsdk::AdEventArgs& args);
    void onAdVideoPlayFail(adsdk::AdSdk& sender, const adsdk::AdEventArgs& args);
    void onAdClick(adsdk::AdSdk& sender, const adsdk::AdEventArgs& args);
    void onReward(adsdk::AdSdk& sender, const adsdk::AdEventArgs& args);
    void onAdVideoClosedEvent(adsdk::AdSdk& sender, const adsdk::AdEventArgs& args);

    // The shared hand-over: whether a reward is recorded (canReward), the queue of callbacks
    // waiting for payout (callbacks) and the shown video's callback (callBack).
    static 奖励交接& 交接();
    static bool canReward() { return 交接().有奖励(); }
    eng::Callback<> callBack() const { return 交接().当前回调(); }

    // Ads's own operations bear Chinese names; the English ones are the SDK's and the screens'.
    adsdk::AdSdk* 所用SDK() const { return sdk_.get(); }  // the SDK this component started

    // Which SDK the next Ads component starts (tests); empty restores the simulated one.
    static void 设置SDK工厂(SdkFactory factory);
    // Where the simulated video goes: the object under which it covers every screen (the app's
    // canvas, handed over at start-up). Asked when a video opens; null shows none.
    using 视频父级 = std::function<eng::GameObject*()>;
    static void 设置视频父级(视频父级 parent);

    // A scene holds a fresh component (only its enabled flag copied); its SDK starts when the copy
    // wakes.
    std::unique_ptr<eng::Component> clone() const override {
        auto copy = std::make_unique<Ads>();
        copy->setEnabled(enabled());
        return copy;
    }
    void awake() override;
    // The frame step. Within a frame it first has the SDK hand over the events sent in earlier
    // frames, then pays out, so a video closed in frame N is paid in frame N+1 exactly, whatever
    // the order of components.
    void update() override;
    void onDestroy() override;

    // The program's last step, while the engine and its scene still exist (no frame follows): the
    // SDK delivers every event it has sent and stops, then the rewards waiting are paid out on the
    // main thread as in a frame step. Without an Ads component it does nothing.
    static void 退出前结清();

  private:
    void DoCallback(eng::Callback<> action);
    // Runs the waiting callbacks, oldest first, counting and announcing each.
    void 付清();

    std::unique_ptr<adsdk::AdSdk> sdk_;
    eng::Log* log_ = nullptr;
    std::string placementId_;
};

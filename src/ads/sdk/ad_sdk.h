// The advertising SDK as the app uses it: rewarded videos on automatically loaded placements,
// their events, a user-location request and a consent dialog. Desktop builds run the simulated
// SDK behind this interface; a phone build puts the vendor's SDK behind it instead.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/callback.h"

namespace adsdk {

enum class AdEvent { Load, LoadFail, VideoStart, VideoEnd, PlayFail, Click, Reward, Close };

struct AdEventArgs {
    std::string placementId;
    std::string errorCode;
    std::string errorMessage;
    // What the SDK tells about the shown video (placement, show id, ...), logged as JSON.
    std::map<std::string, std::string> callbackInfo;
};

class AdSdk;
// A handler gets the SDK that sent the event and the event's arguments.
using AdHandler = eng::Callback<AdSdk&, const AdEventArgs&>;

// Answer to a location request; may be called on any thread.
class LocationListener {
  public:
    virtual ~LocationListener() = default;
    virtual void didGetUserLocation(int location) = 0;
};

// Location codes passed to didGetUserLocation.
inline constexpr int kLocationUnknown = 0;
inline constexpr int kLocationEuropeanUnion = 1;
inline constexpr int kLocationElsewhere = 2;

// Consent levels returned by consentLevel().
inline constexpr int kConsentUnknown = 0;
inline constexpr int kConsentGranted = 1;
inline constexpr int kConsentDenied = 2;

// Events and location answers may arrive on any thread, never inside the call that caused them.
class AdSdk {
  public:
    virtual ~AdSdk() = default;

    // Main thread.
    virtual void requestUserLocation(std::shared_ptr<LocationListener> listener) = 0;
    virtual void initialize(const std::string& appId, const std::string& appKey) = 0;
    virtual void subscribe(AdEvent kind, AdHandler handler) = 0;
    // The SDK loads a video for each placement and loads the next one after each show.
    virtual void addAutoLoadPlacements(const std::vector<std::string>& placementIds) = 0;
    virtual bool isReady(const std::string& placementId) = 0;
    // The outcome arrives as events (start, end, reward, close, or play failure).
    virtual void show(const std::string& placementId) = 0;
    // Once a frame, just before the app pays out rewards: an SDK that holds its events until
    // then delivers (on its own thread) every event it sent in earlier frames and returns once
    // they have been handled. One that delivers by itself returns at once.
    virtual void handOverEvents() {}
    // Delivers what it has sent, then stops: once it returns, no handler or listener runs any more.
    virtual void shutdown() = 0;

    // Any thread (a location answer may ask for consent from the SDK's own thread).
    virtual int consentLevel() const = 0;
    virtual void showConsentDialog() = 0;
};

}  // namespace adsdk

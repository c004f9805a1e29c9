// Settings of the simulated advertising SDK, read from the environment (docs/settings.md):
// how long a video takes to load, how long it plays before the reward, and the simulated user's
// location and consent.
#pragma once

#include "ads/sdk/ad_sdk.h"

namespace eng {
class Log;
}

namespace adsdk {

struct SimSettings {
    double loadSeconds = 3.0;       // TINGLI_ADS_SIM_LOAD_SECONDS
    double countdownSeconds = 5.0;  // TINGLI_ADS_SIM_COUNTDOWN_SECONDS
    bool userInEu = false;          // TINGLI_ADS_SIM_EU (0 or 1)
    int consent = kConsentUnknown;  // TINGLI_ADS_SIM_CONSENT (unknown, granted, denied)
    int failedLoads = 0;            // TINGLI_ADS_SIM_FAILED_LOADS: the first N loads fail

    // A value that cannot be read keeps its default and logs one line naming the variable.
    static SimSettings fromEnvironment(eng::Log& log);
};

}  // namespace adsdk

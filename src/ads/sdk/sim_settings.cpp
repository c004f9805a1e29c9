// Reading the simulated SDK's settings (see sim_settings.h).
#include "ads/sdk/sim_settings.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace adsdk {

namespace {

const char* variable(const char* name) {
    const char* v = std::getenv(name);
    // A variable set to an empty string counts as unset, so it keeps the default without a
    // warning.
    return v && *v ? v : nullptr;
}

void rejected(eng::Log& log, const char* name, const std::string& value, const char* wanted) {
    log.warning(std::string(name) + "=\"" + value + "\" is not " + wanted +
                "; the default is used");
}

void readSeconds(eng::Log& log, const char* name, double& out) {
    const char* v = variable(name);
    if (!v) return;
    char* end = nullptr;
    double d = std::strtod(v, &end);
    // Text without a number leaves end at v, and "3s" leaves it on the "s". The finite test is
    // needed for "nan", which would pass both range comparisons. On rejection out keeps its
    // default.
    if (end == v || *end != '\0' || !std::isfinite(d) || d < 0 || d > 3600) {
        rejected(log, name, v, "a number of seconds from 0 to 3600");
        return;
    }
    out = d;
}

}  // namespace

// Each variable is judged by itself, so one bad value does not disturb the others.
SimSettings SimSettings::fromEnvironment(eng::Log& log) {
    SimSettings s;
    readSeconds(log, "TINGLI_ADS_SIM_LOAD_SECONDS", s.loadSeconds);
    readSeconds(log, "TINGLI_ADS_SIM_COUNTDOWN_SECONDS", s.countdownSeconds);
    if (const char* v = variable("TINGLI_ADS_SIM_EU")) {
        std::string t = v;
        // Only these exact strings count; "true" is rejected and userInEu stays false.
        if (t == "1" || t == "0")
            s.userInEu = t == "1";
        else
            rejected(log, "TINGLI_ADS_SIM_EU", t, "0 or 1");
    }
    if (const char* v = variable("TINGLI_ADS_SIM_CONSENT")) {
        // The comparison is case-sensitive, so "Granted" is rejected.
        std::string t = v;
        if (t == "unknown")
            s.consent = kConsentUnknown;
        else if (t == "granted")
            s.consent = kConsentGranted;
        else if (t == "denied")
            s.consent = kConsentDenied;
        else
            rejected(log, "TINGLI_ADS_SIM_CONSENT", t, "unknown, granted or denied");
    }
    if (const char* v = variable("TINGLI_ADS_SIM_FAILED_LOADS")) {
        char* end = nullptr;
        long n = std::strtol(v, &end, 10);
        // A number too large for long comes back as the largest long and fails the upper bound.
        // What passes is at most 1000, so the cast to int loses nothing.
        if (end == v || *end != '\0' || n < 0 || n > 1000)
            rejected(log, "TINGLI_ADS_SIM_FAILED_LOADS", v, "a count from 0 to 1000");
        else
            s.failedLoads = static_cast<int>(n);
    }
    return s;
}

}  // namespace adsdk

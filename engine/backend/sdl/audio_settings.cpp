// Sound output settings from the environment (see audio_settings.h).
#include "engine/backend/sdl/audio_settings.h"

#include <cstdlib>
#include <string>

namespace eng {

namespace {

// An unset variable matches nothing, so the switches that negate this stay on by default; the
// comparison is exact, so "OFF" does not count as "off".
bool is(const char* name, const char* value) {
    const char* v = std::getenv(name);
    return v && std::string(v) == value;
}

}  // namespace

int deviceBufferFrames(int unset) {
    if (const char* v = std::getenv("TINGLI_AUDIO_BUFFER")) {
        const int asked = std::atoi(v);
        // A power of two has one bit set: 512 & 511 is 0, while 500 & 499 is 496. Text that is no
        // number gives 0 and fails the range.
        if (asked >= 64 && asked <= 8192 && (asked & (asked - 1)) == 0) return asked;
    }
    return unset;
}

bool audioHoldAllowed() {
    return !is("TINGLI_AUDIO_HOLD", "off");
}

bool audioRealtimeAllowed() {
    return !is("TINGLI_AUDIO_REALTIME", "off");
}

bool pulseOutputWanted() {
    if (is("TINGLI_AUDIO_OUTPUT", "sdl")) return false;
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    return !driver || !*driver || std::string(driver) == "pulseaudio" ||
           std::string(driver) == "pulse";
}

}  // namespace eng

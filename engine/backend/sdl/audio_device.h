// The program's sound output: a device mixer on SDL's default audio device (48 kHz float stereo,
// at most 512 frames per buffer), whose callback thread pulls the mix. The device is reopened
// when it is lost (see device_mixer.h); each device holds its own initialisation of SDL's audio
// subsystem, so a reopen also reconnects to a sound server that was restarted.
// Engine time maps onto the device's sample clock through Mixer's ClockMap; see mixer.h for the
// placement rule and the look-ahead, which counts this device's buffer.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/device_mixer.h"

namespace eng {

class SdlAudioDevice final : public DeviceMixer {
  public:
    // Opens the default output device; null and a reason when there is none (for callers that
    // need a device now).
    static std::unique_ptr<SdlAudioDevice> open(std::string* error);
    // A mixer that plays on the default device whenever there is one, retrying while there is
    // none; `report` takes each change (the first when no device opens now).
    static std::unique_ptr<SdlAudioDevice> keep(Reporter report);

    // The device sample at which a sound asked for at engine time `t` starts.
    int64_t deviceSampleFor(double engineTime) const { return sampleFor(engineTime); }
    // Whether the device plays steadily and the clock map follows it, and how often it re-synced.
    bool clockSynced() const { return clockMap().synced(); }
    int clockResyncs() const { return clockMap().resyncs(); }

  private:
    explicit SdlAudioDevice(Reporter report);
};

}  // namespace eng

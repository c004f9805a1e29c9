// The program's sound output: the mixer driven by an SDL audio device (48 kHz float stereo,
// at most 512 frames per buffer), whose callback thread pulls the mix.
// Engine time maps onto the device's sample clock through Mixer's ClockMap; see mixer.h for the
// placement rule and the look-ahead, which counts this device's buffer.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/mixer.h"

namespace eng {

class SdlAudioDevice final : public Mixer {
  public:
    // Opens the default output device; null and a reason when there is none.
    static std::unique_ptr<SdlAudioDevice> open(std::string* error);
    ~SdlAudioDevice() override;

    int bufferFrames() const { return bufferFrames_; }
    // The device sample at which a sound asked for at engine time `t` starts.
    int64_t deviceSampleFor(double engineTime) const { return sampleFor(engineTime); }
    // Whether the device plays steadily and the clock map follows it, and how often it re-synced.
    bool clockSynced() const { return clockMap().synced(); }
    int clockResyncs() const { return clockMap().resyncs(); }

  private:
    SdlAudioDevice() : Mixer(Mode::Realtime) {}
    static void callback(void* self, unsigned char* stream, int len);

    unsigned device_ = 0;
    int bufferFrames_ = 0;
};

}  // namespace eng

// The program's sound output: the game's own PulseAudio client where a PulseAudio server (or
// PipeWire's compatible one) answers, since it keeps its sample clock through an underrun and
// can tell of one (see pulse/pulse_device.h); otherwise SDL's default device. A device mixer on
// it reopens one when it is lost (see device_mixer.h).
#pragma once

#include <memory>
#include <string>

#include "engine/audio/device_mixer.h"

namespace eng {

// Opens the output for `mixer`; null and a reason when there is none.
std::unique_ptr<AudioDevice> openAudioOutput(DeviceMixer& mixer, std::string* error);

// A mixer on the output now; null and a reason when there is none (for callers that need a
// device at once).
std::unique_ptr<DeviceMixer> openAudio(std::string* error);
// A mixer that plays on the output whenever there is one, retrying while there is none;
// `report` takes each change (the first when no device opens now).
std::unique_ptr<DeviceMixer> keepAudio(DeviceMixer::Reporter report);

}  // namespace eng

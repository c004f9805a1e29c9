// One opened SDL audio device as a SoundDevice: its callback pulls from a device mixer, and it
// counts as lost once SDL no longer plays it (SDL stops a device that was removed or whose server
// went away).
#pragma once

#include <memory>
#include <string>

#include "engine/audio/device_mixer.h"

namespace eng {

// Opens SDL's default output device for `mixer`; null and a reason when there is none.
std::unique_ptr<SoundDevice> openSdlSoundDevice(DeviceMixer& mixer, std::string* error);

}  // namespace eng

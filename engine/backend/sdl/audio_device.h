// SDL's default output device (48 kHz float stereo, Mixer::kDefaultDeviceBuffer frames per
// callback unless TINGLI_AUDIO_BUFFER says) as a device for the device mixer (see
// device_mixer.h). Each device holds its own initialisation of SDL's audio subsystem, so a reopen
// also reconnects to a sound server that was restarted.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/device_mixer.h"

namespace eng {

// Opens SDL's default output device for `mixer`, its callback pulling from the mixer; null and a
// reason when there is none.
std::unique_ptr<AudioDevice> openSdlAudioDevice(DeviceMixer& mixer, std::string* error);

}  // namespace eng

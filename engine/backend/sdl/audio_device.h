// The program's audio output on SDL's default device (48 kHz float stereo, at most
// deviceBufferFrames() frames per callback): a device mixer whose device is an SDL audio
// device, reopened when it is lost (see device_mixer.h). Each device holds its own initialisation
// of SDL's audio subsystem, so a reopen also reconnects to a sound server that was restarted.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/device_mixer.h"

namespace eng {

// Frames per callback asked of SDL: Mixer::kDefaultDeviceBuffer, or TINGLI_AUDIO_BUFFER (a
// power of two from 64 to 8192) for measuring other sizes.
int deviceBufferFrames();

// Opens SDL's default output device for `mixer`, its callback pulling from the mixer; null and a
// reason when there is none.
std::unique_ptr<AudioDevice> openSdlAudioDevice(DeviceMixer& mixer, std::string* error);

// A mixer on the default device now; null and a reason when there is none (for callers that need
// a device at once).
std::unique_ptr<DeviceMixer> openSdlAudio(std::string* error);
// A mixer that plays on the default device whenever there is one, retrying while there is none;
// `report` takes each change (the first when no device opens now).
std::unique_ptr<DeviceMixer> keepSdlAudio(DeviceMixer::Reporter report);

}  // namespace eng

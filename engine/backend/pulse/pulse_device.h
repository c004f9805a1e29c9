// The game's own PulseAudio client (also for PipeWire's PulseAudio-compatible server): a sound
// output whose stream keeps the device's sample clock through an underrun.
//
// When the server finds the stream empty (its own thread or ours was kept waiting on a busy
// machine), it plays silence and moves on; what the game renders next for the moments already
// gone is dropped, so every later sound stays on its sample (the stream asks for no
// pre-buffering). The underrun is counted, so a sequence playing through it is reported as
// unfair. SDL's PulseAudio driver pre-buffers after an underrun instead, so every later sound
// plays late by the gap, and it cannot tell.
//
// An idle device is held by corking the stream: the server stops asking for sound.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/device_mixer.h"

namespace eng {

// Opens a stream on the default PulseAudio server (PULSE_SERVER, or the user's), its requests
// filled from `mixer`; null and a reason when no server answers within a second or two.
std::unique_ptr<AudioDevice> openPulseAudioDevice(DeviceMixer& mixer, std::string* error);

}  // namespace eng

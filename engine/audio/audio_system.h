// What the engine asks of a sound output: voices started at a time on the engine's clock.
// The mixer implements it on an audio device (program) or offline on virtual time (tests).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/clip.h"

namespace eng {

using VoiceId = uint64_t;

// How a new voice is placed in time.
enum class AudioPlacement {
    Immediate,  // at once: a sound the user triggered; `time` is the frame's time
    Sequenced,  // at `time` (a routine's due time) plus the output's look-ahead
};

class AudioSystem {
  public:
    virtual ~AudioSystem() = default;
    // Starts `clip` as `placement` says for engine time `time` (seconds; a sequenced time
    // already past starts at once).
    virtual VoiceId play(std::shared_ptr<const AudioClip> clip, float volume, bool loop,
                         double time, AudioPlacement placement) = 0;
    virtual void setVolume(VoiceId v, float volume) = 0;
    virtual void setLoop(VoiceId v, bool loop) = 0;
    virtual void pause(VoiceId v) = 0;
    virtual void resume(VoiceId v) = 0;
    virtual void stop(VoiceId v) = 0;
    // True from play() until the voice ends, is stopped, or (not looping) runs out of samples.
    // A paused voice is not playing.
    virtual bool isPlaying(VoiceId v) const = 0;
    // Called once per frame with the frame's time.
    virtual void update(double engineTime) = 0;
};

}  // namespace eng

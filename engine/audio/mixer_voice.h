// The mixer's audio-thread side of a voice and the messages that reach it. Both are allocated on
// the main thread and handed over through MessageStack, so the audio thread never allocates.
#pragma once

#include <cstdint>

#include "engine/audio/voice_clock.h"

namespace eng {
using VoiceId = uint64_t;
}

namespace eng::mix {

struct Voice;

struct Message {
    enum Kind : uint8_t { Play, Volume, Loop, Pause, Resume, Stop, Retired };
    Kind kind = Play;
    Voice* voice = nullptr;
    int64_t stamp = 0;  // the sample at which it takes effect
    float value = 0;
    bool flag = false;
    Message* next = nullptr;
};

struct Voice {
    VoiceId id = 0;
    const float* data = nullptr;
    int channels = 1;
    VoiceClock clock;
    float gain = 1, target = 1, step = 0;  // a short ramp avoids clicks on volume changes
    int rampLeft = 0;
    bool stopping = false;  // fading out, then dropped
    bool retired = false;
    Message* eventsHead = nullptr;  // changes waiting for their stamp, in stamp order
    Message* eventsTail = nullptr;
    Voice* next = nullptr;  // in the audio thread's list of live voices
    Message retiredNote;    // handed back when the audio thread drops the voice
};

// Frames over which volume changes and stops are ramped (2 ms).
constexpr int kRampFrames = 96;

}  // namespace eng::mix

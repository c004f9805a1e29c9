// Where a voice is in its clip at any sample of the mixer's clock. The audio thread renders from
// it and the main thread answers is-playing from a copy fed the same time-stamped changes, so
// both agree on when a voice starts, pauses and runs out without asking each other.
#pragma once

#include <algorithm>
#include <cstdint>

namespace eng {

struct VoiceClock {
    int64_t length = 0;        // frames of the clip
    int64_t anchorSample = 0;  // the sample clock at which the voice is (or will be) at anchorPos
    int64_t anchorPos = 0;     // frames into the clip, not wrapped while looping
    bool loop = false;
    bool paused = false;

    // Frames into the clip at sample `x` (before the anchor the voice waits at anchorPos).
    int64_t positionAt(int64_t x) const {
        return paused || x <= anchorSample ? anchorPos : anchorPos + (x - anchorSample);
    }
    // The sample at which a running, non-looping voice has played its last frame.
    int64_t endSample() const { return anchorSample + std::max<int64_t>(0, length - anchorPos); }
    bool ended(int64_t x) const {
        if (loop) return false;
        return paused ? anchorPos >= length : x >= endSample();
    }

    void pause(int64_t x) {
        if (paused) return;
        advanceTo(x);
        paused = true;
    }
    void resume(int64_t x) {
        if (!paused) return;
        paused = false;
        anchorSample = std::max(x, anchorSample);  // a voice paused before its start keeps it
    }
    void setLoop(int64_t x, bool on) {
        if (on == loop || (on && ended(x))) return;  // an ended voice stays ended
        advanceTo(x);
        if (loop && length > 0) anchorPos %= length;  // finish the current pass, then stop
        loop = on;
    }

  private:
    void advanceTo(int64_t x) {
        if (paused || x <= anchorSample) return;
        anchorPos += x - anchorSample;
        anchorSample = x;
    }
};

}  // namespace eng

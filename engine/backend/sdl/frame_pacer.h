// Caps the frame rate by sleeping (SDL_Delay) until the frame's slot has passed, never by
// spinning. Runs also under vsync, where it rarely sleeps, so a display that does not block
// (a hidden window, a virtual X server) still stays at the target rate.
#pragma once

#include <cstdint>

namespace eng {

class FramePacer {
  public:
    static constexpr int kDefaultFps = 60;

    // Waits for the end of the current frame's slot at `fps` (<= 0: the default rate).
    void wait(int fps);

  private:
    uint64_t deadline_ = 0;  // performance-counter ticks
};

}  // namespace eng

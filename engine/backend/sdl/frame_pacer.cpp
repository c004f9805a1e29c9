// Frame pacing (see frame_pacer.h).
#include "engine/backend/sdl/frame_pacer.h"

#include <SDL.h>

namespace eng {

void FramePacer::wait(int fps) {
    if (fps <= 0) fps = kDefaultFps;
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const uint64_t period = freq / static_cast<uint64_t>(fps);
    uint64_t now = SDL_GetPerformanceCounter();
    deadline_ = deadline_ == 0 ? now : deadline_ + period;
    // More than a slot behind (a stall): start the grid again from now instead of hurrying
    // through the missed slots.
    if (now > deadline_ + period) deadline_ = now;
    if (now < deadline_) {
        uint64_t ms = (deadline_ - now) * 1000 / freq;
        if (ms > 0) SDL_Delay(static_cast<uint32_t>(ms));
    }
}

}  // namespace eng

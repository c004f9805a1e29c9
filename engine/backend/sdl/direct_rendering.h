// Whether GL in a window could only be rasterised on the CPU: an X display that offers no direct
// rendering (no DRI3, DRI2 or the NVIDIA driver's GLX), such as a virtual X server. Mesa would run
// its software rasteriser there, which costs tens of MB and a busy thread per core; SDL's own
// software renderer draws the same pictures for far less.
#pragma once

struct SDL_Window;

namespace eng {

bool glWouldRunOnTheCpu(SDL_Window* window);

}  // namespace eng

// The game's window in a browser page: the page's full-window canvas at the device's pixel
// density, drawn by SDL's software renderer (the same pixels as the desktop's offscreen
// screenshots), following the page's size when it changes (a phone turned, a window resized).
#pragma once

#include <SDL.h>

#include "engine/backend/sdl/sdl_platform.h"

namespace eng::web {

// Sizes the window to the page in device pixels and picks the renderer. Call before
// SdlPlatform::create.
void fitWindowToPage(SdlWindowOptions& options);

// Sizes the window to the page's device pixels now and whenever the page changes size.
void followPageSize(SDL_Window* window);

}  // namespace eng::web

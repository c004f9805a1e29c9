// The window in a browser page (see page_window.h). SDL's software renderer draws the window's
// own pixels, so the window is sized in device pixels (not SDL's high-density mode, where that
// renderer fills only a corner of the canvas); the page's style sheet stretches the canvas over
// the page, and SDL scales pointer and touch positions from the canvas's size on the page.
#include "engine/backend/web/page_window.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace eng::web {

namespace {

int devicePixels(double cssPixels) {
    return std::max(1,
                    static_cast<int>(std::lround(cssPixels * emscripten_get_device_pixel_ratio())));
}

int pageWidth() {
    return devicePixels(EM_ASM_DOUBLE({ return window.innerWidth; }));
}
int pageHeight() {
    return devicePixels(EM_ASM_DOUBLE({ return window.innerHeight; }));
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void* window) {
    // After SDL's own handler (registered first), which sizes the window in page pixels.
    SDL_SetWindowSize(static_cast<SDL_Window*>(window), pageWidth(), pageHeight());
    return EM_FALSE;
}

}  // namespace

void fitWindowToPage(SdlWindowOptions& o) {
    o.width = pageWidth();
    o.height = pageHeight();
    o.fullScreen = false;
    // The browser paces the frames (requestAnimationFrame).
    o.vsync = false;
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "1");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // Keys go to the page, not only to a focused canvas; the canvas is the page.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
}

void followPageSize(SDL_Window* window) {
    // SDL made the canvas the page's size in page pixels (the style sheet sizes it).
    SDL_SetWindowSize(window, pageWidth(), pageHeight());
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, window, EM_FALSE, &onResize);
}

}  // namespace eng::web

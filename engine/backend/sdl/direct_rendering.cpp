// The X display's direct rendering (see direct_rendering.h). Kept apart: the X headers' macros
// (None, Status, ...) would clash with engine names.
#include "engine/backend/sdl/direct_rendering.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>
#include <initializer_list>

namespace eng {

bool glWouldRunOnTheCpu(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return false;
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return false;
    // libX11 is loaded already (SDL's X11 driver uses it); look the query up rather than link it.
    void* x11 = SDL_LoadObject("libX11.so.6");
    if (!x11) return false;
    using Query = int (*)(Display*, const char*, int*, int*, int*);
    auto query = reinterpret_cast<Query>(SDL_LoadFunction(x11, "XQueryExtension"));
    bool direct = !query;
    for (const char* ext : {"DRI3", "DRI2", "NV-GLX"}) {
        int op = 0, event = 0, error = 0;
        if (query && query(wm.info.x11.display, ext, &op, &event, &error)) direct = true;
    }
    SDL_UnloadObject(x11);
    return !direct;
#else
    (void)window;
    return false;
#endif
}

}  // namespace eng

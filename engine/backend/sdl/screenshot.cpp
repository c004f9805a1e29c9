// PNG screenshots (see screenshot.h).
#include "engine/backend/sdl/screenshot.h"

#include <SDL_image.h>

#include <system_error>

#include "engine/backend/sdl/sdl_handles.h"
#include "engine/core/log.h"

namespace eng {

// Writes PNG files from a surface, or from a renderer by copying its output into a temporary
// surface and taking the same path. Failures to read or save are logged with the target file and
// returned as false.
bool writePng(SDL_Surface* surface, const std::filesystem::path& file, Log& log) {
    std::error_code ec;
    // The error code keeps this from throwing; a folder that could not be made shows up as a
    // failed save below.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!surface || IMG_SavePNG(surface, file.string().c_str()) != 0) {
        log.error("cannot write the screenshot " + file.string() + ": " + IMG_GetError());
        return false;
    }
    return true;
}

bool saveRendererPng(SDL_Renderer* renderer, const std::filesystem::path& file, Log& log) {
    int w = 0, h = 0;
    if (!renderer || SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        log.error("cannot write the screenshot " + file.string() + ": no output to read");
        return false;
    }
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    // The format asked for has to match the surface's, since SDL writes straight into its pixels.
    if (!s || SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels,
                                   s->pitch) != 0) {
        log.error("cannot write the screenshot " + file.string() + ": " + SDL_GetError());
        return false;
    }
    return writePng(s.get(), file, log);
}

}  // namespace eng

// The renderer on a software SDL_Renderer over a surface of a fixed size: no window, no display
// (works with SDL_VIDEODRIVER=dummy or offscreen). Headless runs and tests take screenshots here.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/renderer.h"
#include "engine/backend/sdl/sdl_handles.h"
#include "engine/backend/sdl/sdl_library.h"

namespace eng {

class Engine;
class World;

class OffscreenRenderer {
  public:
    // Null (with the reason in `error`) when SDL cannot make the surface or the renderer.
    static std::unique_ptr<OffscreenRenderer> create(int width, int height,
                                                     std::string* error = nullptr);

    // Draws the world as it stands (runs a layout pass).
    void render(Engine& engine);
    void render(World& world, Log& log);
    void render(const std::vector<DrawItem>& items, Log& log);
    // The last frame as PNG.
    bool savePng(const std::filesystem::path& file, Log& log) const;

    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    // A pixel of the last frame (x right, y down).
    SDL_Color pixel(int x, int y) const;
    SDL_Surface* surface() const { return surface_.get(); }
    Renderer& renderer() { return *renderer_; }

  private:
    OffscreenRenderer() = default;

    std::unique_ptr<SdlLibrary> library_;  // members are destroyed bottom up: library last
    SurfacePtr surface_;
    SdlRendererPtr sdl_;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace eng

// Draws a frame's draw list with an SDL_Renderer: the reference canvas scaled to the output
// keeping its aspect (black letterbox bars), items bottom to top, pictures tinted by their
// colour, texts in the UI font, shapes as triangles at the output's resolution. The window and the
// offscreen renderer share it.
#pragma once

#include <optional>
#include <vector>

#include "engine/backend/sdl/canvas_mapping.h"
#include "engine/backend/sdl/font_set.h"
#include "engine/backend/sdl/picture_cache.h"
#include "engine/backend/sdl/sdl_handles.h"
#include "engine/backend/sdl/text_cache.h"
#include "engine/ui/draw_list.h"

namespace eng {

class Log;

class Renderer {
  public:
    explicit Renderer(SDL_Renderer* renderer, Vec2 canvas = {1920, 1080});
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears the output and draws the items; the caller presents or reads back.
    void draw(const std::vector<DrawItem>& items, Log& log);

    // The fit of the canvas into the output as of the last draw.
    const CanvasMapping& mapping() const { return mapping_; }
    SDL_Renderer* sdl() const { return renderer_; }
    TextCache& texts() { return texts_; }
    FontSet& fonts() { return fonts_; }
    // Where a text item's rendered block lies in the item's own space (y up) at the output's
    // scale as of the last draw; none when nothing would be drawn (no text, no font). Tests use
    // it to check that texts fit their boxes.
    std::optional<Rect> textBlock(const DrawItem& item, Log& log);
    PictureCache& pictures() { return pictures_; }

  private:
    void drawImage(const DrawItem& item, Log& log);
    void drawText(const DrawItem& item, Log& log);
    const RenderedText* layOutText(const DrawItem& item, Log& log, Rect& block);
    void drawShape(const DrawItem& item);
    // Applies the item's clip (within the canvas area); false when nothing of it is visible.
    bool clipTo(const Rect& canvasClip);
    void copy(SDL_Texture* t, Vec2 centre, float w, float h, float rotation, Color c);

    SDL_Renderer* renderer_;
    Vec2 canvas_;
    CanvasMapping mapping_;
    FontSet fonts_;
    PictureCache pictures_;
    TextCache texts_;
    TexturePtr white_;  // 1 x 1, tinted for plain colour rectangles
};

}  // namespace eng

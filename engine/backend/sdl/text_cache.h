// Texts rendered to textures, kept in a bounded cache. Glyphs are rendered white and coloured
// when drawn (texture colour and alpha modulation), so a button's tint changes reuse the entry.
#pragma once

#include <compare>
#include <string>

#include "engine/backend/sdl/lru_cache.h"
#include "engine/backend/sdl/sdl_handles.h"

namespace eng {

class FontSet;
class Log;

struct TextKey {
    std::string text;
    int pixelSize = 0;
    bool bold = false;
    int wrapWidth = 0;  // pixels; 0 = no wrapping
    int lineSpacingPermille = 1000;
    int horizontalAlign = 0;  // 0 left, 1 centre, 2 right: how lines sit in the block
    auto operator<=>(const TextKey&) const = default;
};

struct RenderedText {
    TexturePtr texture;
    int width = 0, height = 0;  // pixels
};

class TextCache {
  public:
    TextCache(SDL_Renderer* renderer, FontSet& fonts) : renderer_(renderer), fonts_(fonts) {}

    // The rendered block, or null (empty text, no font).
    const RenderedText* get(const TextKey& key, Log& log);
    void clear() { cache_.clear(); }
    size_t size() const { return cache_.size(); }

    static constexpr size_t kMaxEntries = 512;
    static constexpr size_t kMaxBytes = 24u << 20;
    static constexpr int kMaxSide = 8192;  // what every renderer takes as a texture side

  private:
    SurfacePtr render(const TextKey& key, Log& log);

    SDL_Renderer* renderer_;
    FontSet& fonts_;
    LruCache<TextKey, RenderedText> cache_{kMaxEntries, kMaxBytes};
};

}  // namespace eng

// Pictures as textures, cached by file and pixel size: SVG rasterised at the size it is drawn
// (sizes above 64 pixels rounded up to a step, so a scaling animation does not rasterise every
// frame), PNG loaded once and scaled when drawn. Bounded by bytes and by entries.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "engine/backend/sdl/lru_cache.h"
#include "engine/backend/sdl/sdl_handles.h"

namespace eng {

struct Sprite;
class Log;

class PictureCache {
  public:
    explicit PictureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

    struct Size {
        int w = 0, h = 0;
    };
    // The picture's own size (the PNG's pixels, the SVG's width and height); none if unreadable.
    std::optional<Size> naturalSize(const Sprite& sprite, Log& log);

    // A texture to stretch over a drawn area of `w` x `h` pixels; null if the file is unreadable
    // (logged once per file).
    SDL_Texture* get(const Sprite& sprite, int w, int h, Log& log);

    void clear();
    size_t size() const { return cache_.size(); }

    // The width an SVG is rasterised at for a drawn area: covers it in both directions.
    static int rasterWidth(Size natural, int w, int h);

    static constexpr size_t kMaxEntries = 256;
    static constexpr size_t kMaxBytes = 64u << 20;

  private:
    using Key = std::tuple<std::string, int>;  // file, raster width (0: a PNG's own size)
    SurfacePtr load(const Sprite& sprite, int rasterW, Log& log);
    void fail(const std::filesystem::path& file, const std::string& why, Log& log);

    SDL_Renderer* renderer_;
    LruCache<Key, TexturePtr> cache_{kMaxEntries, kMaxBytes};
    std::map<std::string, Size> natural_;
    std::set<std::string> failed_;
};

}  // namespace eng

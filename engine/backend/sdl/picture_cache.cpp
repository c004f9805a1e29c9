// Picture loading and caching (see picture_cache.h).
#include "engine/backend/sdl/picture_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/asset_types.h"
#include "engine/core/log.h"

namespace eng {

// Turns sprite files into textures and remembers three things: natural sizes by file, textures by
// file and raster width, and the files that failed, which are not tried again. A lookup needs the
// natural size first, because an SVG's raster width follows from it; for a PNG that step also
// stores the texture under width 0, where the lookup then finds it. Returned textures belong to
// the cache and last until they are evicted or cleared.
int PictureCache::rasterWidth(Size n, int w, int h) {
    if (n.w <= 0 || n.h <= 0) return std::max(w, 1);
    // The larger ratio covers both directions: a 100 x 50 picture over 150 x 100 pixels gives s =
    // 2 and a width of 200, which the step of 16 raises to 208.
    double s = std::max(static_cast<double>(w) / n.w, static_cast<double>(h) / n.h);
    // The small subtraction keeps rounding noise just above a whole number from adding a pixel.
    int px = std::max(1, static_cast<int>(std::ceil(n.w * s - 1e-6)));
    if (px > 64) px = (px + 15) / 16 * 16;
    return std::min(px, 8192);
}

void PictureCache::fail(const std::filesystem::path& file, const std::string& why, Log& log) {
    if (failed_.insert(file.string()).second)
        log.error("cannot draw the picture " + file.string() + ": " + why);
}

SurfacePtr PictureCache::load(const Sprite& sprite, int rasterW, Log& log) {
    const std::string file = sprite.file.string();
    SurfacePtr s;
    if (sprite.vector) {
        SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
        if (rw) {
            // Height 0 lets the height follow from the width, keeping the aspect.
            s.reset(rasterW > 0 ? IMG_LoadSizedSVG_RW(rw, rasterW, 0) : IMG_LoadSVG_RW(rw));
            SDL_RWclose(rw);
        }
    } else {
        s.reset(IMG_Load(file.c_str()));
    }
    if (!s) fail(sprite.file, IMG_GetError(), log);
    return s;
}

std::optional<PictureCache::Size> PictureCache::naturalSize(const Sprite& sprite, Log& log) {
    const std::string file = sprite.file.string();
    if (auto it = natural_.find(file); it != natural_.end()) return it->second;
    if (failed_.count(file)) return std::nullopt;
    SurfacePtr s = load(sprite, 0, log);
    if (!s) return std::nullopt;
    Size n{s->w, s->h};
    natural_[file] = n;
    if (!sprite.vector) {
        // The PNG's own texture is all a PNG ever needs; keep it.
        TexturePtr t(SDL_CreateTextureFromSurface(renderer_, s.get()));
        // A failure here is not recorded: the size is still valid, and get makes its own attempt
        // at the texture.
        if (t) {
            SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeLinear);
            cache_.put({file, 0}, std::move(t), static_cast<size_t>(n.w) * n.h * 4);
        }
    }
    return n;
}

SDL_Texture* PictureCache::get(const Sprite& sprite, int w, int h, Log& log) {
    const std::string file = sprite.file.string();
    if (failed_.count(file)) return nullptr;
    auto natural = naturalSize(sprite, log);
    if (!natural) return nullptr;
    int rasterW = sprite.vector ? rasterWidth(*natural, w, h) : 0;
    Key key{file, rasterW};
    if (auto* t = cache_.find(key)) return t->get();
    SurfacePtr s = load(sprite, rasterW, log);
    if (!s) return nullptr;
    TexturePtr t(SDL_CreateTextureFromSurface(renderer_, s.get()));
    if (!t) {
        fail(sprite.file, SDL_GetError(), log);
        return nullptr;
    }
    SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeLinear);
    size_t bytes = static_cast<size_t>(s->w) * s->h * 4;
    return cache_.put(key, std::move(t), bytes).get();
}

// Natural sizes and the failed set stay.
void PictureCache::clear() {
    cache_.clear();
}

}  // namespace eng

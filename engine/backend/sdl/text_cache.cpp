// Rendering texts to textures (see text_cache.h).
#include "engine/backend/sdl/text_cache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/font_set.h"
#include "engine/backend/sdl/text_layout.h"
#include "engine/core/log.h"

namespace eng {

namespace {

// Lines may overlap (line spacing below 1), and every glyph is white, so the block keeps the
// larger coverage of overlapping pixels instead of blending, which would darken the edges.
void mergeCoverage(SDL_Surface* dst, SDL_Surface* line, int x, int y) {
    // Both surfaces must be 32-bit with alpha in the top byte. Rows and columns that fall outside
    // dst are skipped, which matters when the block was capped at kMaxSide or x is negative.
    for (int row = 0; row < line->h; ++row) {
        int dy = y + row;
        if (dy < 0 || dy >= dst->h) continue;
        // The pitch is in bytes and may exceed 4 * w, so rows are stepped on byte pointers before
        // the cast.
        auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(line->pixels) +
                                                      static_cast<ptrdiff_t>(row) * line->pitch);
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) +
                                                static_cast<ptrdiff_t>(dy) * dst->pitch);
        for (int col = 0; col < line->w; ++col) {
            int dx = x + col;
            if (dx < 0 || dx >= dst->w) continue;
            // Coverage 0x40 meeting 0x90 leaves 0x90, in either drawing order.
            uint32_t a = std::max(src[col] >> 24, out[dx] >> 24);
            out[dx] = a << 24 | 0x00FFFFFFu;
        }
    }
}

}  // namespace

SurfacePtr TextCache::render(const TextKey& key, Log& log) {
    TTF_Font* font = fonts_.get(key.pixelSize, key.bold, log);
    if (!font) return nullptr;
    // TTF_SizeUTF8 needs a terminated string, which a view into the text does not guarantee, hence
    // the copy. A failed measurement counts as width 0.
    auto measure = [font](std::string_view s) {
        if (s.empty()) return 0;
        int w = 0, h = 0;
        std::string z(s);
        return TTF_SizeUTF8(font, z.c_str(), &w, &h) == 0 ? w : 0;
    };
    auto lines = layoutLines(key.text, key.wrapWidth, measure);
    // A line skip of 30 at 1500 permille advances 45 pixels. Negative spacing is held at 0, so no
    // line is placed above the block.
    int advance = std::max(0, static_cast<int>(std::lround(TTF_FontLineSkip(font) *
                                                           key.lineSpacingPermille / 1000.0)));
    // layoutLines returns at least one line, so size() - 1 cannot wrap around. Font height 28,
    // advance 45 and three lines give 28 + 90 = 118.
    int height = TTF_FontHeight(font) + advance * static_cast<int>(lines.size() - 1);
    int width = 1;
    for (auto& l : lines)
        width = std::max(width, l.width);
    width = std::min(width, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    SurfacePtr block(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!block) return nullptr;
    // Transparent white rather than transparent black, so that filtering a scaled texture does not
    // pull dark colour into the glyph edges.
    SDL_FillRect(block.get(), nullptr, 0x00FFFFFFu);
    const SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < lines.size(); ++i) {
        // An empty line draws nothing but keeps its place, since y comes from the index i.
        if (lines[i].text.empty()) continue;
        SurfacePtr rendered(TTF_RenderUTF8_Blended(font, lines[i].text.c_str(), white));
        if (!rendered) continue;
        SurfacePtr line(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (!line) continue;
        int x = key.horizontalAlign == 0   ? 0
                : key.horizontalAlign == 1 ? (width - line->w) / 2
                                           : width - line->w;
        SDL_LockSurface(line.get());
        mergeCoverage(block.get(), line.get(), x, static_cast<int>(i) * advance);
        SDL_UnlockSurface(line.get());
    }
    return block;
}

const RenderedText* TextCache::get(const TextKey& key, Log& log) {
    if (key.text.empty() || key.pixelSize <= 0) return nullptr;
    // An entry without a texture records an earlier failure, so the same text is not rendered
    // again while that entry stays cached.
    if (auto* hit = cache_.find(key)) return hit->texture ? hit : nullptr;
    RenderedText r;
    if (SurfacePtr s = render(key, log)) {
        r.texture.reset(SDL_CreateTextureFromSurface(renderer_, s.get()));
        if (r.texture) {
            SDL_SetTextureBlendMode(r.texture.get(), SDL_BLENDMODE_BLEND);
            r.width = s->w;
            r.height = s->h;
        }
    }
    // Four bytes per pixel: 200 x 50 counts as 40000. A failed entry has zero size and adds no
    // bytes.
    size_t bytes = static_cast<size_t>(r.width) * r.height * 4;
    auto& stored = cache_.put(key, std::move(r), bytes);
    // The cache keeps ownership; the pointer must not be used after clear() or once the entry is
    // evicted.
    return stored.texture ? &stored : nullptr;
}

}  // namespace eng

// The UI font opened at the pixel sizes texts ask for (regular and bold), a bounded number at a
// time. Logs one clear line when no CJK font is installed.
#pragma once

#include <optional>
#include <utility>

#include "engine/backend/sdl/font_lookup.h"
#include "engine/backend/sdl/lru_cache.h"

typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf's own name

namespace eng {

class Log;

class FontSet {
  public:
    FontSet();
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // The font at `pixelSize`, or null (no font installed, or it failed to open; logged once).
    TTF_Font* get(int pixelSize, bool bold, Log& log);

    static constexpr size_t kMaxOpen = 24;

  private:
    struct Closer {
        TTF_Font* font = nullptr;
        Closer() = default;
        explicit Closer(TTF_Font* f) : font(f) {}
        Closer(Closer&& o) noexcept : font(std::exchange(o.font, nullptr)) {}
        Closer& operator=(Closer&& o) noexcept;
        ~Closer();
    };
    const std::optional<FontFace>& face(bool bold);

    std::optional<FontFace> faces_[2];
    bool looked_[2] = {false, false};
    bool reported_ = false;
    LruCache<std::pair<int, bool>, Closer> open_{kMaxOpen, kMaxOpen};
};

}  // namespace eng

// The UI font at many sizes (see font_set.h).
#include "engine/backend/sdl/font_set.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "engine/core/log.h"

namespace eng {

FontSet::Closer& FontSet::Closer::operator=(Closer&& o) noexcept {
    if (this != &o) {
        // The font held so far is closed before the new one is taken over; the exchange leaves the
        // source null, so each font is closed once.
        if (font) TTF_CloseFont(font);
        font = std::exchange(o.font, nullptr);
    }
    return *this;
}

FontSet::Closer::~Closer() {
    if (font) TTF_CloseFont(font);
}

FontSet::FontSet() = default;
FontSet::~FontSet() = default;

const std::optional<FontFace>& FontSet::face(bool bold) {
    int i = bold ? 1 : 0;
    // An empty face is a valid answer too, so a separate flag records that the lookup ran and a
    // missing font is not searched for again.
    if (!looked_[i]) {
        faces_[i] = findFont(uiFontFamilies(), bold);
        looked_[i] = true;
    }
    return faces_[i];
}

TTF_Font* FontSet::get(int pixelSize, bool bold, Log& log) {
    // Clamped before the lookup, so sizes 0 and 1 share one entry.
    pixelSize = std::max(pixelSize, 1);
    if (auto* c = open_.find({pixelSize, bold})) return c->font;
    const auto& f = face(bold);
    if (!f) {
        // One flag covers both kinds of failure, both weights and every size, so only the first is
        // logged.
        if (!reported_) log.error(missingFontMessage());
        reported_ = true;
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFontIndex(f->file.c_str(), pixelSize, f->index);
    if (!font) {
        if (!reported_) log.error("cannot open the font " + f->file + ": " + TTF_GetError());
        reported_ = true;
        return nullptr;
    }
    // A family without a bold face (WenQuanYi Micro Hei) gets a synthesised bold.
    if (bold && !f->boldFace) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // The Closer owns the font from here on; callers must not close it.
    return open_.put({pixelSize, bold}, Closer(font), 1).font;
}

}  // namespace eng

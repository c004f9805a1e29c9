// Finding the UI font through fontconfig: a CJK family installed on the system, regular or bold.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace eng {

struct FontFace {
    std::string file;
    int index = 0;          // face inside a collection (.ttc)
    bool boldFace = false;  // the face itself is bold (otherwise bold is synthesised)
    std::string family;
};

// The families the UI font is looked for in, in order of preference.
const std::vector<std::string>& uiFontFamilies();

// The first installed face of `families` (fontconfig answers every query with some font, so a
// match only counts when its family is the one asked for). None when none is installed.
std::optional<FontFace> findFont(const std::vector<std::string>& families, bool bold);

// The line to log when no UI font is installed.
std::string missingFontMessage();

}  // namespace eng

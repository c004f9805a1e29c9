// UI font lookup through fontconfig (see font_lookup.h).
#include "engine/backend/sdl/font_lookup.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

namespace eng {

const std::vector<std::string>& uiFontFamilies() {
    static const std::vector<std::string> families{"Noto Sans CJK SC", "WenQuanYi Micro Hei"};
    return families;
}

namespace {

bool hasFamily(FcPattern* p, const std::string& family) {
    FcChar8* value = nullptr;
    // A font can carry several family names, so each is compared, ignoring case; an index past the
    // last one ends the loop.
    for (int i = 0; FcPatternGetString(p, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        if (strcasecmp(reinterpret_cast<const char*>(value), family.c_str()) == 0) return true;
    return false;
}

std::optional<FontFace> match(FcConfig* config, const std::string& family, bool bold) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects both substitutions done first: the configuration's rules, then defaults
    // for whatever the query still leaves open.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, pattern, &result);
    // The match is a pattern of its own, so the query can go now, whatever the outcome.
    FcPatternDestroy(pattern);
    if (!found) return std::nullopt;
    std::optional<FontFace> face;
    FcChar8* file = nullptr;
    if (result == FcResultMatch && hasFamily(found, family) &&
        FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
        FontFace f;
        // The string belongs to `found`; copying it here keeps the path valid after the pattern is
        // destroyed below.
        f.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(found, FC_INDEX, 0, &f.index);
        // Stays regular if the pattern names no weight. A bold request answered with a regular or
        // medium face leaves boldFace false, which is what makes FontSet::get synthesise the bold.
        int weight = FC_WEIGHT_REGULAR;
        FcPatternGetInteger(found, FC_WEIGHT, 0, &weight);
        f.boldFace = weight >= FC_WEIGHT_DEMIBOLD;
        f.family = family;
        face = std::move(f);
    }
    FcPatternDestroy(found);
    return face;
}

}  // namespace

std::optional<FontFace> findFont(const std::vector<std::string>& families, bool bold) {
    if (!FcInit()) return std::nullopt;
    FcConfig* config = FcConfigGetCurrent();
    // Family order outranks weight: with bold asked for, a regular face of the first family wins
    // over a bold face of the second.
    for (const auto& family : families)
        if (auto f = match(config, family, bold)) return f;
    return std::nullopt;
}

std::string missingFontMessage() {
    return "no CJK font installed, so no caption could be drawn; install fonts-noto-cjk (Noto Sans "
           "CJK SC) or fonts-wqy-microhei (WenQuanYi Micro Hei), e.g. sudo apt-get install "
           "fonts-noto-cjk";
}

}  // namespace eng

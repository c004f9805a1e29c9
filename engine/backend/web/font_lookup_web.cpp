// The UI font in a browser: the subsets of Noto Sans CJK SC packed with the page's data (made at
// build time, see web/CMakeLists.txt), in place of fontconfig's lookup (see font_lookup.h).
#include <filesystem>

#include "engine/backend/sdl/font_lookup.h"

namespace eng {

namespace {
constexpr const char* kRegular = "/fonts/NotoSansCJKsc-Regular.otf";
constexpr const char* kBold = "/fonts/NotoSansCJKsc-Bold.otf";
}  // namespace

const std::vector<std::string>& uiFontFamilies() {
    static const std::vector<std::string> families{"Noto Sans CJK SC"};
    return families;
}

std::optional<FontFace> findFont(const std::vector<std::string>& families, bool bold) {
    if (families.empty() || families.front() != "Noto Sans CJK SC") return std::nullopt;
    std::error_code ec;
    const char* file = bold ? kBold : kRegular;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    FontFace f;
    f.file = file;
    f.boldFace = bold;
    f.family = families.front();
    return f;
}

std::string missingFontMessage() {
    return std::string("no UI font in the page's data (") + kRegular + "): texts are not drawn";
}

}  // namespace eng

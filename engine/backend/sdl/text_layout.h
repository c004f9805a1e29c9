// Breaking a text into lines: at line feeds, and, when wrapping, at the line width. CJK text may
// break between any two characters, latin text between words (inside a word only when the word
// alone is wider than the line). Measuring is injected so the rules work without a font.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct TextLine {
    std::string text;
    int width = 0;  // as measured
};

using MeasureText = std::function<int(std::string_view)>;

// `maxWidth` <= 0: no wrapping (only line feeds break).
std::vector<TextLine> layoutLines(std::string_view text, int maxWidth, const MeasureText& measure);

}  // namespace eng

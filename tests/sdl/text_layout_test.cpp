// Line breaking: line feeds always break; wrapping breaks CJK text between characters, latin text
// between words, a too-long word inside itself, and keeps closing punctuation on its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/sdl/text_layout.h"

namespace {

// Every character (code point) is 10 pixels wide.
int measure(std::string_view s) {
    int n = 0;
    // UTF-8 continuation bytes look like 10xxxxxx, so masking with 0xC0 leaves 0x80 and they are
    // skipped. "听力" is six bytes but counts 2, which gives 20 pixels.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n * 10;
}

std::vector<std::string> lines(std::string_view text, int width) {
    std::vector<std::string> out;
    for (auto& l : eng::layoutLines(text, width, measure))
        out.push_back(l.text);
    return out;
}

TEST(TextLayout, BreaksAsReadersExpect) {
    struct Case {
        const char* what;
        const char* text;
        // In pixels, so 40 holds four characters; 0 turns wrapping off and leaves only the line
        // feeds to break.
        int width;
        std::vector<std::string> expected;
    };
    // The width is not a hard limit: "听力训练。" measures 50 in a width of 40, because the full stop
    // may not start the next line.
    const Case cases[] = {
        {"line feeds without wrapping", "听力\n训练", 0, {"听力", "训练"}},
        {"no wrapping keeps a long line", "听力训练听力训练", 0, {"听力训练听力训练"}},
        {"empty lines are kept", "a\n\nb", 0, {"a", "", "b"}},
        {"CR LF counts as one break", "a\r\nb", 0, {"a", "b"}},
        {"CJK wraps between characters", "听力训练开始", 40, {"听力训练", "开始"}},
        {"latin wraps between words", "hello big world", 100, {"hello big", "world"}},
        {"spaces at a break are dropped", "abc    def", 50, {"abc", "def"}},
        {"a word wider than the line is cut", "abcdefghij", 40, {"abcd", "efgh", "ij"}},
        {"mixed CJK and latin", "第1关 level one", 60, {"第1关", "level", "one"}},
        {"closing punctuation stays with its character", "听力训练。好", 40, {"听力训练。", "好"}},
        {"line feeds still break when wrapping", "ab\ncd", 100, {"ab", "cd"}},
        {"a line narrower than one character still progresses", "听力", 5, {"听", "力"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lines(c.text, c.width), c.expected) << c.what;
}

TEST(TextLayout, LinesCarryTheirMeasuredWidth) {
    auto l = eng::layoutLines("hello big world", 100, measure);
    ASSERT_EQ(l.size(), 2u);
    // Nine characters of "hello big"; counting the space dropped at the break would give 100.
    EXPECT_EQ(l[0].width, 90);
    EXPECT_EQ(l[1].width, 50);
}

TEST(TextLayout, BrokenUtf8EndsWithoutReadingPastTheText) {
    std::string bad = "ab\xE5\x90";  // a three-byte sequence cut short
    // The cut sequence counts as one character, so the text measures 30 against 20 and wrapping
    // has to step through the broken bytes.
    auto l = eng::layoutLines(bad, 20, measure);
    // What the lines hold is left open; the call must return and yield at least one line.
    ASSERT_FALSE(l.empty());
}

}  // namespace

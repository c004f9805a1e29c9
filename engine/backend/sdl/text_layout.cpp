// Line breaking (see text_layout.h).
#include "engine/backend/sdl/text_layout.h"

#include <cstdint>

namespace eng {

namespace {

// Length of the UTF-8 sequence starting at s[i] (1 for stray bytes, so bad input still ends).
size_t seqLength(std::string_view s, size_t i) {
    // The high bits of the lead byte give the length: 0xE4 >> 4 is 0xE, so three bytes.
    auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text is taken as one byte, which keeps decode from
    // reading past the end.
    return i + n <= s.size() ? n : 1;
}

// Expects n from seqLength for the same position. The bytes E3 80 82 give 0x3000 | 0 | 2 = 0x3002.
// Continuation bytes are masked, not checked, and a stray byte yields its own value, which
// tokenize then treats as part of a word.
uint32_t decode(std::string_view s, size_t i, size_t n) {
    auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(s[i + k])); };
    switch (n) {
        case 2:
            return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
        case 3:
            return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
        case 4:
            return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
        default:
            return b(0);
    }
}

// Characters after which (and before which) a line may break without a space.
bool breaksFreely(uint32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) ||  // CJK radicals, punctuation, kana, ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||  // Hangul
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||  // CJK compatibility forms
           (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);
}

// Closing punctuation that must not start a line: it stays with the character before it.
bool closesLine(uint32_t c) {
    // The quotes 0x201D and 0x2019 and the ellipsis 0x2026 lie outside the ranges of breaksFreely,
    // so tokenize has to test both functions.
    switch (c) {
        case 0x3001:
        case 0x3002:
        case 0xFF0C:
        case 0xFF0E:
        case 0xFF01:
        case 0xFF1F:
        case 0xFF1A:
        case 0xFF1B:
        case 0xFF09:
        case 0x300B:
        case 0x300D:
        case 0x300F:
        case 0x3011:
        case 0x201D:
        case 0x2019:
        case 0x2026:
        case 0xFF5E:
            return true;
        default:
            return false;
    }
}

// The text is a view into the paragraph, which must outlive its tokens.
struct Token {
    std::string_view text;
    bool space = false;
    bool closing = false;
};

// Words, single free-breaking characters and runs of spaces.
std::vector<Token> tokenize(std::string_view s) {
    // The tokens joined in order give back the input exactly; dropping spaces is left to
    // LineBuilder.
    std::vector<Token> out;
    size_t i = 0;
    while (i < s.size()) {
        size_t n = seqLength(s, i);
        uint32_t c = decode(s, i, n);
        if (c == ' ' || c == '\t') {
            size_t j = i;
            while (j < s.size() && (s[j] == ' ' || s[j] == '\t'))
                ++j;
            out.push_back({s.substr(i, j - i), true, false});
            i = j;
        } else if (breaksFreely(c) || closesLine(c)) {
            out.push_back({s.substr(i, n), false, closesLine(c)});
            i += n;
        } else {
            // The character at i has already failed every test that ends a word, so this loop
            // takes at least one character and the outer loop always moves on.
            size_t j = i;
            while (j < s.size()) {
                size_t m = seqLength(s, j);
                uint32_t d = decode(s, j, m);
                if (d == ' ' || d == '\t' || breaksFreely(d) || closesLine(d)) break;
                j += m;
            }
            out.push_back({s.substr(i, j - i), false, false});
            i = j;
        }
    }
    return out;
}

std::string trimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

// Fills line_ token by token and moves it to out_ when the next token does not fit. It holds
// references to the measuring function and the output, so both must outlive it.
class LineBuilder {
  public:
    LineBuilder(int maxWidth, const MeasureText& measure, std::vector<TextLine>& out)
        : max_(maxWidth), measure_(measure), out_(out) {}

    void paragraph(std::string_view s) {
        line_.clear();
        for (const Token& t : tokenize(s))
            add(t);
        // Runs even when there were no tokens, so a blank paragraph still yields one empty line.
        finish();
    }

  private:
    void add(const Token& t) {
        if (t.space) {
            if (!line_.empty()) line_ += t.text;  // spaces never start a wrapped line
            return;
        }
        std::string candidate = line_ + std::string(t.text);
        // With one unit per character and a width of 10, "hello big world" keeps "hello big" (9),
        // and "world" would make 15, so it starts the next line. Closing punctuation joins without
        // regard to the width, so a line can end up wider than max_.
        if (trimRight(line_).empty() || t.closing || measure_(candidate) <= max_) {
            if (line_.empty() && measure_(t.text) > max_ && !t.closing) {
                breakWord(t.text);
                return;
            }
            line_ = std::move(candidate);
            return;
        }
        finish();
        if (measure_(t.text) > max_)
            breakWord(t.text);
        else
            line_ = std::string(t.text);
    }

    // A word wider than the line: as many characters per line as fit (at least one).
    void breakWord(std::string_view w) {
        // "abcdefg" at a width of three characters gives "abc" and "def", while "g" stays in line_
        // for the following tokens to join. After finish() the same character is tried again on an
        // empty line, where it is accepted whatever its width; without that the loop would not
        // end.
        size_t i = 0;
        while (i < w.size()) {
            size_t n = seqLength(w, i);
            std::string candidate = line_ + std::string(w.substr(i, n));
            if (!line_.empty() && measure_(candidate) > max_) {
                finish();
                continue;
            }
            line_ = std::move(candidate);
            i += n;
        }
    }

    void finish() {
        // Trimming comes before measuring, so trailing spaces do not shift centred or
        // right-aligned lines. The moved-from line_ is cleared below to give it a known state.
        std::string s = trimRight(std::move(line_));
        int w = measure_(s);
        out_.push_back({std::move(s), w});
        line_.clear();
    }

    int max_;
    const MeasureText& measure_;
    std::vector<TextLine>& out_;
    std::string line_;
};

}  // namespace

std::vector<TextLine> layoutLines(std::string_view text, int maxWidth, const MeasureText& measure) {
    std::vector<TextLine> out;
    size_t start = 0;
    // Runs once more after a final line feed: "a\n" gives "a" and an empty line, and empty text
    // gives one empty line. start is at most text.size(), which substr accepts.
    while (true) {
        size_t end = text.find('\n', start);
        std::string_view para =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        // Drops the carriage return of a CR LF ending, which would otherwise be measured and
        // drawn.
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        // Without wrapping, leading and trailing spaces are kept and count towards the width; the
        // wrapping path drops them.
        if (maxWidth <= 0) {
            out.push_back({std::string(para), measure(para)});
        } else {
            LineBuilder(maxWidth, measure, out).paragraph(para);
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

}  // namespace eng

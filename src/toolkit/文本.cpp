// Small text helpers (see 文本.h).
#include "toolkit/文本.h"

#include <cctype>
#include <cstring>

namespace 文本 {

// Offers three helpers that keep no state and do not call one another: a check that a text is a
// whole number within the range of int, an encoder of one UTF-16 unit as UTF-8, and a formatter
// that replaces date and time marks in a pattern.
bool 是整数(const std::string& f) {
    size_t i = 0, n = f.size();
    while (i < n && std::isspace(static_cast<unsigned char>(f[i])))
        ++i;
    while (n > i && std::isspace(static_cast<unsigned char>(f[n - 1])))
        --n;
    if (i == n) return false;
    bool negative = false;
    // Takes one sign at most; in "+-5" the minus then fails the digit test.
    if (f[i] == '+' || f[i] == '-') negative = f[i++] == '-';
    if (i == n) return false;
    long long v = 0;
    for (; i < n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(f[i]))) return false;
        v = v * 10 + (f[i] - '0');
        // Leaving early keeps v from overflowing on long input. 2147483648 itself passes here,
        // because it is valid after a minus sign; the final return decides.
        if (v > 2147483648LL) return false;
    }
    return negative ? v <= 2147483648LL : v <= 2147483647LL;
}

std::string 转UTF8(char16_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00E9 gives 0xC3 here and 0xA9 from the next line.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace 文本

std::string 格式化时间(const std::string& 格式, const std::tm& t) {
    struct 字段 {
        const char* 记号;
        int 值;
        int 宽;
    };
    const 字段 表[] = {{"yyyy", t.tm_year + 1900, 4}, {"MM", t.tm_mon + 1, 2}, {"dd", t.tm_mday, 2},
                       {"HH", t.tm_hour, 2},          {"mm", t.tm_min, 2},     {"ss", t.tm_sec, 2}};
    std::string out;
    for (size_t i = 0; i < 格式.size();) {
        bool 匹配 = false;
        for (auto& f : 表) {
            size_t n = std::strlen(f.记号);
            // The comparison is case-sensitive, which tells MM (month) from mm (minute).
            if (格式.compare(i, n, f.记号) == 0) {
                std::string v = std::to_string(f.值);
                // Pads on the left with zeros, so 5 in two places becomes 05; a longer value is
                // not cut.
                if (static_cast<int>(v.size()) < f.宽)
                    v.insert(0, static_cast<size_t>(f.宽) - v.size(), '0');
                out += v;
                i += n;
                匹配 = true;
                break;
            }
        }
        if (!匹配) out += 格式[i++];
    }
    return out;
}

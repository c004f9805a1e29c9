// The comma-table and XML readers (see 数据读取.h).
#include "toolkit/数据读取.h"

#include <cstdint>

namespace {

// The code point of the UTF-8 sequence at s[i] and its length; (0xFFFD, 1) when malformed.
std::pair<uint32_t, size_t> 码点(std::string_view s, size_t i) {
    auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t c = b(i);
    if (c < 0x80) return {c, 1};
    // The lead byte gives the length: 0xE3 means 3. A stray continuation byte, 0x80 to 0xBF, gives
    // 1 and is treated as malformed.
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (n == 1 || i + n > s.size()) return {0xFFFD, 1};
    // Masks off the length bits: for n = 3 the mask is 0x0F, so E3 80 80 becomes 0x3000, the
    // ideographic space.
    uint32_t cp = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k)
        cp = (cp << 6) | (b(i + k) & 0x3F);
    return {cp, n};
}

bool 空白(uint32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Gives at least one piece, even for an empty text, which 读取csv文本 relies on when it reads 行们[0]. A
// trailing separator adds an empty last piece.
std::vector<std::string> 切开(std::string_view s, char 分隔) {
    std::vector<std::string> 段;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(分隔, start);
        if (p == std::string_view::npos) {
            段.emplace_back(s.substr(start));
            return 段;
        }
        段.emplace_back(s.substr(start, p - start));
        start = p + 1;
    }
}

std::string 去引号(const std::string& p) {
    std::string r;
    for (char c : p)
        if (c != '"') r.push_back(c);
    return r;
}

}  // namespace

std::string_view 去掉两端空白(std::string_view s) {
    size_t a = 0;
    while (a < s.size()) {
        auto [cp, n] = 码点(s, a);
        if (!空白(cp)) break;
        a += n;
    }
    size_t e = s.size();
    while (e > a) {
        // Step back to the start of the last sequence.
        size_t k = e - 1;
        // Steps over at most three continuation bytes, as many as a four-byte sequence has.
        while (k > a && (static_cast<uint8_t>(s[k]) & 0xC0) == 0x80 && e - k < 4)
            --k;
        auto [cp, n] = 码点(s, k);
        // The sequence must end exactly at e; if it does not, the bytes are malformed and trimming
        // stops there.
        if (k + n != e || !空白(cp)) break;
        e = k;
    }
    return s.substr(a, e - a);
}

// The pieces a, "b and c" build the text a|b,c| and so return a, then b,c, then an empty entry.
// While open is set, the commas lost in the first split are put back.
std::vector<std::string> 切割数组(const std::vector<std::string>& vs) {
    std::string t;
    bool open = false;
    for (const std::string& p : vs) {
        bool 首引号 = !p.empty() && p.front() == '"';
        bool 尾引号 = !p.empty() && p.back() == '"';
        if (open) {
            if (尾引号) {
                t += "," + 去引号(p) + "|";
                open = false;
            } else if (首引号) {
                t += "," + 去引号(p);
            } else {
                t += "," + p;
            }
        } else if (p.empty()) {
            // An empty piece still ends a field, so later columns keep their places.
            t += "|";
        } else if (尾引号) {
            // The closing quote is tested before the opening one, so a piece quoted at both ends
            // is finished at once and does not open a field.
            t += 去引号(p) + "|";
        } else if (首引号) {
            t += 去引号(p);
            open = true;
        } else {
            t += p + "|";
        }
    }
    return 切开(t, '|');
}

std::vector<std::vector<std::string>> 读取csv文本(std::string_view 文本, eng::Log* 日志) {
    std::vector<std::string> 行们 = 切开(去掉两端空白(文本), '\r');
    size_t 列数 = 切开(行们[0], ',').size();
    std::vector<std::vector<std::string>> 表(行们.size(), std::vector<std::string>(列数));
    for (size_t i = 0; i < 行们.size(); ++i) {
        // Trimming each row also removes the line feed that a CRLF text leaves at the start of
        // every row after the first.
        std::vector<std::string> 字段 = 切割数组(切开(去掉两端空白(行们[i]), ','));
        if (字段.size() < 列数) {
            if (日志)
                日志->warning("table row " + std::to_string(i + 1) + " has " +
                              std::to_string(字段.size()) + " fields, fewer than the first row's " +
                              std::to_string(列数) + "; the table is not read");
            return {};
        }
        // 切割数组 returns an empty entry after the last finished field: the row a,b gives 3 entries
        // against a 列数 of 2, and this loop leaves the third behind.
        for (size_t j = 0; j < 列数; ++j)
            表[i][j] = std::move(字段[j]);
    }
    return 表;
}

void 读取xml文本(std::string_view 文本, const std::function<void(pugi::xml_node)>& 事件,
                 eng::Log* 日志) {
    pugi::xml_document doc;
    // parse_default drops comments and processing instructions; the added flags keep them as nodes
    // for 事件.
    auto r = doc.load_buffer(文本.data(), 文本.size(),
                             pugi::parse_default | pugi::parse_comments | pugi::parse_pi);
    if (!r) {
        if (日志) 日志->warning(std::string("XML data file does not parse: ") + r.description());
        return;
    }
    pugi::xml_node 数据 = doc.document_element();
    if (std::string_view(数据.name()) != "数据") {
        if (日志) 日志->warning("XML data file has no root element \"数据\"");
        return;
    }
    // The nodes belong to the local doc, so 事件 must not keep them beyond its call.
    for (pugi::xml_node n : 数据.children())
        事件(n);
}

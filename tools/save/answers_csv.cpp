// The answer log as CSV (see answers_csv.h).
#include "answers_csv.h"

#include <ctime>

#include <fmt/format.h>

// Turns answers into CSV text on a caller's stream: the header goes out once, then a row per
// answer, with free text quoted only where a comma, quote or line break needs it.
std::string csvField(std::string_view v) {
    if (v.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(v);
    std::string q = "\"";
    for (char c : v) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + '"';
}

std::string isoTime(int64_t ms) {
    // Floor division, so the millisecond part is 0 to 999 before 1970 too (and at the minimum).
    int64_t s = ms / 1000;
    int64_t frac = ms % 1000;
    if (frac < 0) {
        frac += 1000;
        --s;
    }
    std::time_t t = static_cast<std::time_t>(s);
    std::tm tm{};
    if (!gmtime_r(&t, &tm)) return std::to_string(ms);  // a year past what the calendar holds
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", int64_t{tm.tm_year} + 1900,
                       tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, frac);
}

std::string csvHeader() {
    return "id,when,test,mode,level,timbre,played,answered,passed,replays,revived,response_ms\r\n";
}

namespace {
enum 列 { 编号, 时间, 测试, 模式, 关卡, 音色, 播放, 回答, 通过, 重播, 复活, 用时, 列数 };
static_assert(列数 == 作答库::答案列数);

std::string 原文(const 作答库::原样值& v) {
    return v.文本 ? *v.文本 : std::string();
}
}  // namespace

std::string csvRow(const std::vector<作答库::原样值>& row) {
    if (row.size() != 列数) return "\r\n";
    // The masks read as keys or drum beats only for a test whose items the game knows (an
    // exercise's items are numbered as pitch keys are); anything else is printed as stored.
    std::optional<测试种类> 种;
    if (row[测试].文本) {
        if (练习于(*row[测试].文本))
            种 = 测试种类::音感;
        else
            种 = 测试于(*row[测试].文本);
    }
    auto 掩码 = [&](const 作答库::原样值& v) {
        if (种 && v.整数) return 掩码文本(*种, static_cast<键位掩码>(*v.整数));
        return 原文(v);
    };
    std::string out;
    for (int i = 0; i < 列数; ++i) {
        if (i) out += ',';
        const auto& v = row[i];
        if (i == 时间 && v.整数)
            out += isoTime(*v.整数);
        else if (i == 播放 || i == 回答)
            out += csvField(掩码(v));
        else
            out += csvField(原文(v));
    }
    return out + "\r\n";
}

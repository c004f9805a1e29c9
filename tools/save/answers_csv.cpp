// The answer log as CSV (see answers_csv.h).
#include "answers_csv.h"

#include <ctime>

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
    // Rounds down, not toward zero, so the fraction stays 0 to 999 before 1970: -1 ms gives second
    // -1 and fraction 999.
    int64_t s = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    int frac = static_cast<int>(ms - s * 1000);
    std::time_t t = static_cast<std::time_t>(s);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, frac);
    return buf;
}

void writeCsvHeader(std::ostream& out) {
    out << "id,when,test,mode,level,timbre,played,answered,passed,replays,revived,response_ms\r\n";
}

void writeCsvRow(std::ostream& out, int64_t id, const 作答& a) {
    // Column order must match writeCsvHeader. Practice answers have their masks rendered as 音感,
    // whatever a.测试 holds.
    out << id << ',' << isoTime(a.时间毫秒) << ',' << 作答名(a) << ',' << 模式名(a.模式) << ','
        << a.关卡 << ',' << csvField(a.音色) << ','
        << csvField(掩码文本(a.练习 ? 测试种类::音感 : a.测试, a.播放)) << ','
        << csvField(掩码文本(a.练习 ? 测试种类::音感 : a.测试, a.回答)) << ',' << (a.通过 ? 1 : 0)
        << ',' << a.重播 << ',' << (a.复活 ? 1 : 0) << ',';
    // An absent time leaves the last field empty, distinct from 0.
    if (a.用时毫秒) out << *a.用时毫秒;
    out << "\r\n";
}

// Answers for the log's tests: a scratch folder, answers built in one line, and the log's CSV
// export read back (RFC 4180) from the real tingli-save.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "services/作答.h"
#include "support/engine_fixture.h"

namespace answers_test {

namespace fs = std::filesystem;

// Builds 作答 records with a consistent pass flag, and runs the save tool so that its output can be
// split into rows and fields. The builders turn lists into bit masks and compare those. The parser
// reports malformed CSV as test failures, not through its return value.
inline constexpr int64_t kDay = 86400000;
// In milliseconds: 20000 * 86400000 + 43200000 = 1728043200000, which needs 64 bits.
inline constexpr int64_t kNow = 20000 * kDay + int64_t{12} * 3600000;  // 2024-10-04 12:00 UTC

inline 作答 pitch(const std::vector<int>& played, const std::vector<int>& picked,
                  int64_t at = kNow) {
    作答 a;
    a.时间毫秒 = at;
    a.测试 = 测试种类::音感;
    // The level is the number of notes played, so three played keys give level 3.
    a.关卡 = static_cast<int>(played.size());
    a.音色 = "钢琴";
    a.播放 = 琴键掩码(played);
    a.回答 = 琴键掩码(picked);
    a.通过 = a.播放 == a.回答;
    return a;
}

// Items as {drum, beat}.
inline 作答 rhythm(const std::vector<std::pair<int, int>>& played,
                   const std::vector<std::pair<int, int>>& marked, int level = 1,
                   int64_t at = kNow) {
    作答 a;
    a.时间毫秒 = at;
    a.测试 = 测试种类::节奏感;
    a.关卡 = level;
    for (auto [r, b] : played)
        a.播放 |= 节拍位(r, b);
    for (auto [r, b] : marked)
        a.回答 |= 节拍位(r, b);
    a.通过 = a.播放 == a.回答;
    return a;
}

struct ToolRun {
    // Stays -1 if the tool cannot be launched or does not exit normally.
    int status = -1;
    std::string out;
};

inline ToolRun runTool(const std::string& args) {
    ToolRun r;
    // The shell parses args, so callers must quote where needed; error output is mixed into out.
    std::string cmd = std::string(TINGLI_SAVE_TOOL) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// RFC 4180 records: CRLF between records, quoted fields may hold commas, quotes and line breaks.
// A bare LF or a stray quote fails the test.
inline std::vector<std::vector<std::string>> parseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    size_t i = 0;
    // Set once a quoted field has opened, so text after its closing quote is caught: "a"b fails at
    // b.
    bool fieldStarted = false;
    while (i < text.size()) {
        char c = text[i];
        if (c == '"' && field.empty() && !fieldStarted) {
            fieldStarted = true;
            ++i;
            for (;;) {
                if (i >= text.size()) {
                    ADD_FAILURE() << "unterminated quoted field";
                    return rows;
                }
                if (text[i] == '"') {
                    // A doubled quote stands for one: "a""b" reads as a"b.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
            continue;
        }
        if (c == ',') {
            row.push_back(field);
            field.clear();
            fieldStarted = false;
            ++i;
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            row.push_back(field);
            rows.push_back(row);
            row.clear();
            field.clear();
            fieldStarted = false;
            i += 2;
        } else {
            if (c == '\n' || c == '"') ADD_FAILURE() << "bare LF or quote at " << i;
            if (fieldStarted) ADD_FAILURE() << "text after a closing quote at " << i;
            field += c;
            ++i;
        }
    }
    // Complete input leaves both empty. Without the final CRLF, the last record is reported and
    // left out of rows.
    if (!field.empty() || !row.empty()) ADD_FAILURE() << "the last record has no CRLF";
    return rows;
}

}  // namespace answers_test

// The answer log's checks of what it reads back against what the game writes (its source files
// only, not for the screens): a column's type and bounds, an item's range for its test.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>

#include "services/作答.h"

namespace 作答库可信 {

inline std::string 列文本(sqlite3_stmt* s, int i) {
    auto* p = sqlite3_column_text(s, i);
    return p ? reinterpret_cast<const char*>(p) : "";
}

inline int 项数(测试种类 t) {
    return t == 测试种类::音感 ? 25 : 节拍项数;
}
inline int 首项(测试种类 t) {
    return t == 测试种类::音感 ? 1 : 0;
}

// What the game writes, as bounds on what is read back. No count can reach 10^12 (an answer a
// millisecond for thirty years); sums of a period's rows stay far from overflowing.
inline constexpr int64_t k最多次数 = 1'000'000'000'000;
inline constexpr int64_t k最远毫秒 = 253402300799999;  // 9999-12-31, either side of 1970
inline constexpr int k最高关卡 = 10;

// An integer column within [下, 上]; none for any other type (NULL, text, real) or value.
inline std::optional<int64_t> 整数(sqlite3_stmt* s, int i, int64_t 下, int64_t 上) {
    if (sqlite3_column_type(s, i) != SQLITE_INTEGER) return std::nullopt;
    int64_t v = sqlite3_column_int64(s, i);
    if (v < 下 || v > 上) return std::nullopt;
    return v;
}
inline std::optional<int> 小整数(sqlite3_stmt* s, int i, int 下, int 上) {
    auto v = 整数(s, i, 下, 上);
    return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
}
inline std::optional<std::string> 文本列(sqlite3_stmt* s, int i) {
    if (sqlite3_column_type(s, i) != SQLITE_TEXT) return std::nullopt;
    return 列文本(s, i);
}

// A day row's day: one from 1970 on, or the totals' -1.
inline bool 日可信(sqlite3_stmt* s, int i) {
    return 整数(s, i, -1, k最远毫秒 / 86400000).has_value();
}

// The items a day row of `测` can have: keys 1-25, drum-and-beats 0-47, exercise items 1-64.
inline bool 项可信(const std::string& 测, int 项) {
    if (练习于(测)) return 项 >= 1 && 项 <= 64;
    auto t = 测试于(测);
    if (!t) return false;
    return 项 >= 首项(*t) && 项 < 首项(*t) + 项数(*t);
}

}  // namespace 作答库可信

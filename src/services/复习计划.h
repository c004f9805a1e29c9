// A Leitner schedule per key and per drum-and-beat: an item answered right moves up a box and
// comes back after that box's interval; one answered wrong goes back to box 0, due at once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

struct 复习项 {
    int 盒 = 0;            // 0 (learning) to 最高盒
    int64_t 到期毫秒 = 0;  // when it is due for review again (Unix ms)
};

namespace 复习计划 {
inline constexpr int 最高盒 = 5;
inline constexpr int64_t 一天毫秒 = 86400000;
// Days until an item in each box is due again.
inline constexpr std::array<int, 最高盒 + 1> 间隔天数{0, 1, 3, 7, 16, 35};

// A box outside 0..最高盒 counts as 0; a due time past the clock's end stays at its end.
inline 复习项 复习后(复习项 旧, bool 对, int64_t 现在毫秒) {
    复习项 新;
    const int 盒 = 旧.盒 < 0 || 旧.盒 > 最高盒 ? 0 : 旧.盒;
    新.盒 = 对 ? (盒 < 最高盒 ? 盒 + 1 : 最高盒) : 0;
    const int64_t 间隔 = 间隔天数[static_cast<size_t>(新.盒)] * 一天毫秒;
    新.到期毫秒 = 现在毫秒 > std::numeric_limits<int64_t>::max() - 间隔
                      ? std::numeric_limits<int64_t>::max()
                      : 现在毫秒 + 间隔;
    return 新;
}
inline bool 到期(const 复习项& 项, int64_t 现在毫秒) {
    return 项.到期毫秒 <= 现在毫秒;
}
}  // namespace 复习计划

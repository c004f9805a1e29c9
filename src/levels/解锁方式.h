// How a locked level of the level select is unlocked by a rewarded video: for good, or for one
// try (the last two levels of each test), and the cover's caption saying which.
#pragma once

#include <string>

#include "records/规则.h"
#include "services/语言.h"

enum class 解锁方式 { 永久, 一次 };

inline constexpr int 首个一次解锁关卡 = 规则::关卡数 - 1;  // levels 9 and 10 open for one try

constexpr 解锁方式 解锁方式之于(int 关卡) {
    return 关卡 < 首个一次解锁关卡 ? 解锁方式::永久 : 解锁方式::一次;
}

// The cover's two lines: "广告" and what the video gives.
inline std::string 封面文字(int 关卡) {
    return 解锁方式之于(关卡) == 解锁方式::永久 ? tr("广告\n永久解锁") : tr("广告\n解锁1次");
}

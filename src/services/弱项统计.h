// What the answer log says about a player's weak spots: per key and per drum-and-beat counts, the
// most common confusions, accuracy by level and by week. Filled by the log's queries (作答库).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "services/作答.h"

// How often one item (a key, or a drum on a beat) was played, missed when played, and picked or
// marked when it was not played.
struct 项统计 {
    int64_t 播放 = 0, 漏 = 0, 多 = 0;
    int64_t 对() const { return 播放 - 漏; }
    int64_t 错() const { return 漏 + 多; }
    // Right answers over right and wrong ones; none when the item never came up.
    double 正确率() const;
    项统计& operator+=(const 项统计& o) {
        播放 += o.播放, 漏 += o.漏, 多 += o.多;
        return *this;
    }
};

struct 通过统计 {
    int64_t 作答 = 0, 通过 = 0;
    double 通过率() const { return 作答 ? double(通过) / double(作答) : 0; }
};

struct 混淆计数 {
    int 播放键 = 0, 选中键 = 0;
    int64_t 次数 = 0;
    混淆类 类() const { return 混淆类之于(播放键, 选中键); }
};

struct 周统计 {
    int64_t 周 = 0;  // days since 1970-01-01 of the week's Monday (UTC)
    通过统计 音感, 节奏感;
};

// One exercise's figures: by answer item as the log numbers them (练习::记录项), by level, and
// its confusions (the item played, the item picked in its place).
struct 练习统计 {
    std::array<项统计, 65> 项{};      // by item 1 to 64 (0 unused)
    std::array<通过统计, 11> 关卡{};  // by level 1 to 10
    std::vector<混淆计数> 混淆;       // most common first
    int64_t 作答数() const;
};

struct 弱项统计 {
    std::array<项统计, 26> 琴键{};                      // by key 1 to 25 (0 unused)
    std::array<项统计, 节拍项数> 节拍{};                // by item: drum*16 + beat-1
    std::array<通过统计, 11> 音感关卡{}, 节奏感关卡{};  // by level 1 to 10 (0 unused)
    std::vector<混淆计数> 混淆;                         // most common first
    std::vector<周统计> 每周;                           // oldest first; only weeks with answers
    std::array<练习统计, 练习::种类数> 练习{};          // by 练习种类
    // The log's figures are still being made from its answers (an older log, brought up to
    // date): every figure is empty until then.
    bool 整理中 = false;

    int64_t 作答数(测试种类 t) const;
    // One drum over its 16 beats; the on-beats 1, 5, 9 and 13 of all drums, or the other beats.
    项统计 鼓(int 鼓) const;
    项统计 拍(bool 重拍) const;
};

inline bool 是重拍(int 拍) {
    return (拍 - 1) % 4 == 0;
}

// The period a screen looks at: the last 7 days, the last 30 days (today included) or all.
enum class 统计范围 { 七天, 三十天, 全部 };
// The first day (days since 1970-01-01, UTC) a period includes at `现在毫秒`; none for all time.
int64_t 范围起始日(统计范围 r, int64_t 现在毫秒);
inline int64_t 日子(int64_t 毫秒) {
    return 毫秒 >= 0 ? 毫秒 / 86400000 : -((-毫秒 + 86399999) / 86400000);
}
// The Monday of a day's week (1970-01-01 was a Thursday).
inline int64_t 周一(int64_t 日) {
    int64_t w = (日 + 3) % 7;
    if (w < 0) w += 7;
    return 日 - w;
}

// The game's rules as numbers, in one place: levels, points per level, the keyboard and the beat
// grid. Screens, records and tools read them from here.
#pragma once

namespace 规则 {

inline constexpr int 关卡数 = 10;         // levels per test, numbered 1 to 关卡数
inline constexpr int 初始开放关卡 = 3;    // levels 1 to this are open on a new record
inline constexpr int 音感每关分数 = 6;    // points per pitch level passed
inline constexpr int 节奏感每关分数 = 4;  // points per rhythm level passed
inline constexpr int 满分 = 关卡数 * (音感每关分数 + 节奏感每关分数);

inline constexpr int 琴键数 = 25;    // keys 1 to 25, F3 to F5
inline constexpr int 参考琴键 = 15;  // the countdown's key
// A key's MIDI note: key 1 is F3 (53), key 17 A4 (69).
constexpr int 琴键音高(int 键) {
    return 52 + 键;
}
inline constexpr int 节拍数 = 16;  // beats per rhythm phase, numbered 1 to 16

// Whether a level number names a level of a test.
constexpr bool 是关卡(int 级) {
    return 级 >= 1 && 级 <= 关卡数;
}
// Whether a passed level is followed by another in a challenge run.
constexpr bool 有下一关(int 级) {
    return 级 < 关卡数;
}

static_assert(满分 == 100);

}  // namespace 规则

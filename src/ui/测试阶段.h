// The vocabulary both tests share: where a test stands and which mode it runs in. The panels
// keep the stored ints (测试状态 0, 1, 2; 游戏类型 0 or other) and read them through these.
#pragma once

enum class 测试阶段 : int {
    作答 = 0,
    失败 = 1,
    通过 = 2
};                                       // listening and answering, failed, passed
enum class 游戏模式 { 闯关, 自由体验 };  // a challenge run, free play

inline 游戏模式 模式之于(int 游戏类型) {
    return 游戏类型 == 0 ? 游戏模式::闯关 : 游戏模式::自由体验;
}
inline 测试阶段 阶段之于(int 测试状态) {
    return static_cast<测试阶段>(测试状态);
}

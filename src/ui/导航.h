// Where the screens lead, as the screens see it: the home screen opens free play and the history,
// the weak-spots screen and practice, the exercises' list (which opens an exercise) and the
// settings, and the level select opens a test at one level. The program supplies the one
// implementation, so no screen shows or knows another.
#pragma once

#include "services/测试种类.h"
#include "services/练习题.h"

class 面板;

class 导航 {
  public:
    virtual ~导航() = default;
    // The level select, above the home screen on the bottom layer, its list filling in.
    virtual void 打开自由体验() = 0;
    // The history of challenge runs, on the middle layer.
    virtual void 打开历史成绩() = 0;
    // The settings screen, on the middle layer.
    virtual void 打开设置() = 0;
    // The weak-spots screen, on the middle layer.
    virtual void 打开弱项分析() = 0;
    // A practice round on the weak spots: a level of the test whose items go wrong more, its
    // notes drawn from the answer log's weights.
    virtual void 开始弱项练习() = 0;
    // The exercises' weak spots (their confusions), on the middle layer.
    virtual void 打开练习弱项() = 0;
    // A practice round of an exercise at its highest open level, its questions drawn toward the
    // answers the log says go wrong or are confused.
    virtual void 开始练习弱项(练习种类 种类) = 0;
    // The list of the exercises beyond the two tests, on the bottom layer.
    virtual void 打开更多练习() = 0;
    // An exercise at level 关卡 (within the levels open), on the middle layer.
    virtual void 打开练习(练习种类 种类, int 关卡) = 0;
    // A test at level 关卡 in free play, on the middle layer; the shown panel (null when none).
    virtual 面板* 体验(测试种类 测试, int 关卡) = 0;

    // The implementation in use; null until the program has set one.
    static 导航* 当前() { return 当前_; }
    static void 使用(导航* 实现) { 当前_ = 实现; }

  private:
    static inline 导航* 当前_ = nullptr;
};

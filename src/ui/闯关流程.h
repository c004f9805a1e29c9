// The order of a challenge run as the screens see it: the home screen starts a run, and each
// test says when its part of the run is over. The program supplies the one implementation, so
// no screen shows or knows another.
#pragma once

class 面板;

class 闯关流程 {
  public:
    virtual ~闯关流程() = default;
    // A new run: a new challenge record, then the pitch test from level 1.
    virtual void 开始() = 0;
    // The pitch test is over (level 10 passed, or a failure confirmed): the rhythm test follows.
    virtual void 音感测试完成(面板& 音感测试) = 0;
    // The rhythm test is over: the run has ended and the home screen is uncovered.
    virtual void 节奏感测试完成(面板& 节奏感测试) = 0;

    // The implementation in use; null until the program has set one.
    static 闯关流程* 当前() { return 当前_; }
    static void 使用(闯关流程* 流程) { 当前_ = 流程; }

  private:
    static inline 闯关流程* 当前_ = nullptr;
};

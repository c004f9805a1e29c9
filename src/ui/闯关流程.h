// The order of a challenge run as the screens see it: the home screen starts a run, each test
// says when a level was passed and recorded and when its part of the run is over. The program
// supplies the one implementation, which also decides when the record is saved, so no screen
// shows or knows another, and none saves.
#pragma once

class 面板;

class 闯关流程 {
  public:
    virtual ~闯关流程() = default;
    // A new run: a new challenge record, then the pitch test from level 1.
    virtual void 开始() = 0;
    // A level of the run was passed and recorded, and the next level is set up.
    virtual void 通过已记下() = 0;
    // The pitch test is over: its last level passed and recorded (`通过`), or a failure
    // confirmed. The rhythm test follows.
    virtual void 音感测试完成(面板& 音感测试, bool 通过) = 0;
    // The rhythm test is over (its last level passed and recorded, or a failure confirmed): the
    // run has ended and the home screen is uncovered.
    virtual void 节奏感测试完成(面板& 节奏感测试, bool 通过) = 0;
    // The player left the run from `测试` (its "返回", confirmed): the run ends as a window
    // closed mid-run ends it, keeping only what was saved; the home screen is uncovered.
    virtual void 中途结束(面板& 测试) = 0;

    // The implementation in use; null until the program has set one.
    static 闯关流程* 当前() { return 当前_; }
    static void 使用(闯关流程* 流程) { 当前_ = 流程; }

  private:
    static inline 闯关流程* 当前_ = nullptr;
};

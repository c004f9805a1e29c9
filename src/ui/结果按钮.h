// The two buttons of a test screen: button 1 "再听一遍" (caption "按钮1文本") and button 2 "提交"
// (caption "按钮2文本"). Their captions follow the test's state and mode, and a press runs the
// test's own step for that state: replay (counted), judge, revive, go on, confirm, close.
#pragma once

#include <functional>
#include <string>

#include "ui/测试阶段.h"

class 面板;

class 结果按钮 {
  public:
    // The test's own steps. 确认失败 and 前进 are challenge-run steps; free play closes instead.
    struct 步骤 {
        std::function<void()> 重播;      // play the level again (the count is already taken)
        std::function<void()> 判定;      // judge the answer
        std::function<void()> 复活;      // a rewarded video, then the same level again
        std::function<void()> 前进;      // after a pass
        std::function<void()> 确认失败;  // after a failure is confirmed
        std::function<void()> 关闭;      // hide the panel
    };
    struct 标题 {
        std::string 按钮1, 按钮2;
    };

    // `通过语` is button 1's caption after a pass; `已得分` gives the run's points so far for
    // button 2 after a failure in a challenge run.
    结果按钮(面板& 面板, std::string 通过语, std::function<int()> 已得分, 步骤 各步);

    // The captions of a state and mode.
    标题 标题表(测试阶段 阶段, 游戏模式 模式, int 重播次数) const;
    void 显示(测试阶段 阶段, 游戏模式 模式, int 重播次数) const;

    // A press of button 1 or 2; `重播次数` is taken by a replay.
    void 按钮1(测试阶段 阶段, 游戏模式 模式, int& 重播次数) const;
    void 按钮2(测试阶段 阶段, 游戏模式 模式) const;

    void 设可交互(bool 可以) const;

  private:
    void 过关后(游戏模式 模式) const;
    void 设文本(const char* 名称, const std::string& 文本) const;

    面板& 面板_;
    std::string 通过语_;
    std::function<int()> 已得分_;
    步骤 步骤_;
};

// The pitch-sense test panel: a 25-key keyboard (F3 to F5). Each level plays as many distinct
// keys as its number after a three-step countdown; the player picks the keys heard and submits;
// the picks are judged and marked, and the two result buttons replay, revive by rewarded video,
// climb the challenge run or leave.
//   音感测试_设置.cpp  set-up, note choice, key looks and tones, picking
//   音感测试_播放.cpp  the listening stage (countdown and notes) on a half-second beat clock
//   音感测试_判定.cpp  judging, marks, the two buttons and what follows
//   音感测试_键盘.cpp  playing it from the computer keyboard, and the keys' labels
#pragma once

#include <string>
#include <vector>

#include "engine/loop/routine.h"
#include "services/音色表.h"
#include "services/预载.h"
#include "ui/按键组.h"
#include "ui/测试阶段.h"
#include "ui/结果按钮.h"
#include "ui/面板.h"

class 音感测试 : public 面板 {
    按键组 键盘_;  // keys "1" to "25"; declared first, as 钢琴可弹 is its switch

  public:
    音感测试();

    int 游戏类型 = 0;  // 0: challenge run; anything else: free play (read as 模式())
    int 当前关卡 = 1;
    int 重播次数 = 2;
    int 当前关卡音色组 = 0;
    std::vector<int> 当前关卡音色;
    bool& 钢琴可弹 = 键盘_.可点;    // key clicks are taken only while true
    std::vector<int> 玩家点击琴键;  // the keyboard's picks, in the order picked
    int 错误数量 = 0;
    int 测试状态 = 0;  // 0 listening and answering, 1 failed, 2 passed (read as 阶段())
    std::vector<std::vector<int>> 音色列表;

    // Sets level `关卡` up; a non-zero `复用` replays the previous notes (after a revive).
    void 初始化(int 关卡, int 类型, int 复用);
    // A practice level on the notes `音` (logged as practice, recorded nowhere else), its level
    // line reading `说明`.
    void 练习(std::vector<int> 音, const std::string& 说明);
    void 点击(const std::string& 名称) override;
    // Its keys: the 25 piano keys (琴键键位), Space = button 1, Return = button 2, F1 = labels.
    bool 按键(const eng::KeyEvent& 键) override;
    void awake() override;

    // Whether the keys show their computer keys and note names: the preference "键位提示",
    // 1 (the default) shown, 0 hidden.
    static bool 显示键位();

    游戏模式 模式() const { return 模式之于(游戏类型); }
    测试阶段 阶段() const { return 阶段之于(测试状态); }

    // The three note groups: white keys C, E, G, B; white keys D, F, A; the black keys.
    static std::vector<std::vector<int>> 音色分组();
    static std::string 音色路径(int k);
    // What opening the test loads: its template, its marks and the 25 tones.
    static 所需资源 所需();

  private:
    void 确定当前关卡播放音色(int 关卡);
    void 播放(int k);
    void 选中(int k);
    void 放弃选中(int k);
    void 设阶段(测试阶段 阶段);
    void 同步选择();

    void 一阶段();
    eng::Routine 播放测试音();
    void 设可交互(bool 可以);

    void 测试结束();
    void 正确按键(int k);
    void 错误按键(int k);
    void 按钮1事件();
    void 按钮2事件();
    void 广告复活();
    void 前进();
    void 交给节奏感测试();
    void 设文本(const std::string& 名称, const std::string& 文本);

    void 建键位提示();
    void 切换键位提示();

    void 记下作答();

    结果按钮 按钮_;
    音色表 音色_;
    bool 复活过_ = false;                  // this set-up came from a revive
    double 播完时刻_ = -1;                 // engine time at which the listening stage ended
    eng::GameObject* 键位提示_ = nullptr;  // the labels' group, on the keyboard above the keys
};

// The pitch-sense test panel: a 25-key keyboard (F3 to F5). Each level plays as many distinct
// keys as its number after a three-step countdown; the player picks the keys heard and submits;
// the picks are judged and marked, and the two result buttons replay, revive by rewarded video,
// climb the challenge run or leave.
//   音感测试_设置.cpp  set-up, note choice, key looks and tones, picking
//   音感测试_播放.cpp  the listening stage (countdown and notes)
//   音感测试_判定.cpp  judging, marks, the two buttons and what follows
#pragma once

#include <string>
#include <vector>

#include "loop/routine.h"
#include "ui/面板.h"

class 音感测试 : public 面板 {
  public:
    int 游戏类型 = 0;  // 0: challenge run; anything else: free play
    int 当前关卡 = 1;
    int 重播次数 = 2;
    int 当前关卡音色组 = 0;
    std::vector<int> 当前关卡音色;
    bool 钢琴可弹 = false;
    std::vector<int> 玩家点击琴键;
    int 错误数量 = 0;
    int 测试状态 = 0;  // 0 listening and answering, 1 failed, 2 passed
    std::vector<std::vector<int>> 音色列表;

    // Sets level `关卡` up; a non-zero `复用` replays the previous notes (after a revive).
    void 初始化(int 关卡, int 类型, int 复用);
    void 点击(const std::string& 名称) override;

    // The three note groups: white keys C, E, G, B; white keys D, F, A; the black keys.
    static std::vector<std::vector<int>> 音色分组();

  private:
    void 确定当前关卡播放音色(int 关卡);
    void 播放(int k);
    void 选中(int k);
    void 放弃选中(int k);
    void 设键图(int k, const std::string& 前缀);
    eng::GameObject* 琴键(int k);

    void 一阶段();
    eng::Routine 播放测试音(int v);
    void 设可交互(bool 可以);

    void 测试结束();
    void 正确按键(int k);
    void 错误按键(int k);
    void 加标记(int k, const std::string& 模板);
    void 按钮1事件();
    void 按钮2事件();
    void 通过后();
    void 重播();
    void 广告复活();
    void 前进();
    void 交给节奏感测试();
    void 设文本(const std::string& 名称, const std::string& 文本);

    int 设置代_ = 0;  // counts set-ups, so marks from an earlier judging are dropped
};

// The pitch-sense test panel: a 25-key keyboard (F3 to F5). Each level plays as many distinct
// keys as its number after a three-step countdown; the player picks the keys heard and submits;
// the test screens' base (测试面板) judges, marks and runs the two result buttons.
//   音感测试_设置.cpp  set-up, note choice, key looks and tones, picking, judging, the run
//   音感测试_播放.cpp  the listening stage (countdown and notes) on a half-second beat clock
//   音感测试_键盘.cpp  playing it from the computer keyboard, and the keys' labels
#pragma once

#include <string>
#include <vector>

#include "engine/loop/routine.h"
#include "services/预载.h"
#include "ui/测试面板.h"

class 音感测试 : public 测试面板 {
  public:
    音感测试();

    int 当前关卡 = 1;
    int 当前关卡音色组 = 0;
    std::vector<int> 当前关卡音色;
    bool& 钢琴可弹 = 键组_.可点;    // key clicks are taken only while true
    std::vector<int> 玩家点击琴键;  // the keyboard's picks, in the order picked
    std::vector<std::vector<int>> 音色列表;

    // Its keys: the 25 piano keys (琴键键位), Space = button 1, Return = button 2, F1 = labels.
    bool 按键(const eng::KeyEvent& 键) override;
    void awake() override;

    // Whether the keys show their computer keys and note names: the preference "键位提示",
    // 1 (the default) shown, 0 hidden.
    static bool 显示键位();

    // The three note groups: white keys C, E, G, B; white keys D, F, A; the black keys.
    static std::vector<std::vector<int>> 音色分组();
    static std::string 音色路径(int k);
    // What opening the test loads: its template, its marks and the 25 tones.
    static 所需资源 所需();

  private:
    // The test's own parts (see 测试面板).
    int 级() const override { return 当前关卡; }
    void 设置(int 关卡, bool 复用) override;
    void 播放关卡() override { 一阶段(); }
    std::vector<键判定> 判定表() const override;
    void 点键(const std::string& 名称) override;
    int 已得分() const override;
    void 记下通过() override;
    void 测试完成(bool 通过) override;
    void 看广告后(std::function<void()> 奖励) override;
    void 判定后(const 答卷& 答) override;
    作答 作答之于(const 答卷& 答) const override;

    void 确定当前关卡播放音色(int 关卡);
    void 播放(int k);
    void 选中(int k);
    void 放弃选中(int k);
    void 同步选择();

    void 一阶段();
    eng::Routine 播放测试音();

    void 建键位提示();
    void 切换键位提示();

    eng::GameObject* 键位提示_ = nullptr;  // the labels' group, on the keyboard above the keys
};

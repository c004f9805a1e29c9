// The rhythm-sense test panel: a grid of three timbres (clap, hat, kick) by sixteen beats. Each
// playback sounds a lit demonstration, then the level's pattern by sound alone; the player marks
// the beats heard; the test screens' base (测试面板) judges, marks and runs the two result
// buttons.
//   节奏感测试_设置.cpp  set-up, the pattern of each level, key looks and sounds, marking
//   节奏感测试_播放.cpp  the two playback phases on a beat clock of 0.23 s
//   节奏感测试_判定.cpp  its answer for judging, its points, the run's steps
//   节奏感测试_键盘.cpp  marking the grid from the keyboard
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/loop/routine.h"
#include "services/节拍钟.h"
#include "services/预载.h"
#include "ui/测试面板.h"

class 节奏感测试 : public 测试面板 {
  public:
    节奏感测试();

    int 关卡 = 1;
    std::map<std::string, std::vector<std::string>>
        玩家点击按键;                                      // timbre -> marked keys, in order
    std::map<std::string, std::vector<int>> 当前关卡音色;  // timbre -> beats it sounds on
    std::vector<int> clap, hat, kick;                      // the demonstration
    std::vector<std::pair<std::string, std::string>> 一阶段选中按键;  // key -> timbre, in order lit
    bool& 按键可点 = 键组_.可点;  // key clicks are taken only while true

    // Its keys: the arrows move the focus over the grid, Space marks the focused grid key (while
    // "跳过" shows, Space skips the demonstration), Backspace clears its mark, Return presses
    // button 2.
    bool 按键(const eng::KeyEvent& 键) override;
    void awake() override;

    // The timbres, always in this order.
    static const std::vector<std::string>& 音色();
    static std::string 键名(const std::string& 音色, int 拍);
    static std::string 声音路径(const std::string& 音色);
    // What opening the test loads: its template, the marks and the three sounds.
    static 所需资源 所需();

  private:
    // The test's own parts (see 测试面板).
    int 级() const override { return 关卡; }
    void 设置(int 级, bool 复用) override;
    void 播放关卡() override { startRoutine(一阶段()); }
    std::vector<键判定> 判定表() const override;
    作答 作答之于(const 答卷& 答) const override;
    bool 响(const std::string& 音色, int 拍) const;    // the level sounds it on that beat
    bool 选了(const std::string& 音色, int 拍) const;  // the player marked it there
    void 点键(const std::string& 名称) override;
    int 已得分() const override;
    void 记下通过() override;
    void 测试完成(bool 通过) override;
    void 看广告后(std::function<void()> 奖励) override;

    void 确定播放按键(int 级);
    void 选择随机数(int 个数, const std::string& 音色);
    void 播放(const std::string& 音色);
    void 选中(const std::string& 键);
    void 放弃选中(const std::string& 键, const std::string& 音色);
    const std::vector<int>& 示范(const std::string& 音色) const;
    void 同步选择();

    eng::Routine 一阶段();
    // `起点`: the engine time of its first beat (one of the demonstration's beats, after a skip);
    // negative: now.
    eng::Routine 二阶段(double 起点);
    void 收起示范();  // the demonstration's lit keys unlit, the icon back, "跳过" hidden
    void 跳过示范();
    void 显示跳过(bool 显示);
    bool 可跳过() const;
    void 图标前进(int 拍);
    void 图标复位();

    std::string 焦点网格键() const;
    void 移动网格焦点(int 行, int 拍);

    节拍钟 示范钟_;          // the demonstration's, while it plays
    bool 示范听过_ = false;  // heard whole once on this screen: it may be skipped from now on
};

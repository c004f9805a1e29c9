// The rhythm-sense test panel: a grid of three timbres (clap, hat, kick) by sixteen beats. Each
// playback sounds a lit demonstration, then the level's pattern by sound alone; the player marks
// the beats heard; the marks are judged, and the two result buttons replay, revive by rewarded
// video, climb the challenge run or leave.
//   节奏感测试_设置.cpp  set-up, the pattern of each level, key looks and sounds, marking
//   节奏感测试_播放.cpp  the two playback phases on a beat clock of 0.23 s
//   节奏感测试_判定.cpp  judging, marks, the two buttons and what follows
//   节奏感测试_键盘.cpp  marking the grid from the keyboard
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/loop/routine.h"
#include "services/音色表.h"
#include "services/预载.h"
#include "ui/按键组.h"
#include "ui/测试阶段.h"
#include "ui/结果按钮.h"
#include "ui/面板.h"

class 节奏感测试 : public 面板 {
    按键组 网格_;  // keys "clap1" to "kick16"; declared first, as 按键可点 is its switch

  public:
    节奏感测试();

    int 游戏类型 = 0;  // 0: challenge run; anything else: free play (read as 模式())
    int 关卡 = 1;
    int 测试状态 = 0;  // 0 listening and answering, 1 failed, 2 passed (read as 阶段())
    int 重播次数 = 2;
    std::map<std::string, std::vector<std::string>>
        玩家点击按键;                                      // timbre -> marked keys, in order
    std::map<std::string, std::vector<int>> 当前关卡音色;  // timbre -> beats it sounds on
    std::vector<int> clap, hat, kick;                      // the demonstration
    std::vector<std::pair<std::string, std::string>> 一阶段选中按键;  // key -> timbre, in order lit
    bool& 按键可点 = 网格_.可点;  // key clicks are taken only while true
    int 错误数量 = 0;

    // Sets `级` up; a non-zero `复用` keeps the previous pattern (after a revive).
    void 初始化(int 级, int 类型, int 复用);
    // A practice level on the pattern `型` (timbre -> beats; logged as practice, recorded nowhere
    // else), its level line reading `说明`.
    void 练习(std::map<std::string, std::vector<int>> 型, const std::string& 说明);
    void 点击(const std::string& 名称) override;
    // Its keys: the arrows move the focus over the grid, Space marks the focused grid key,
    // Backspace clears its mark, Return presses button 2.
    bool 按键(const eng::KeyEvent& 键) override;
    void awake() override;

    游戏模式 模式() const { return 模式之于(游戏类型); }
    测试阶段 阶段() const { return 阶段之于(测试状态); }

    // The timbres, always in this order.
    static const std::vector<std::string>& 音色();
    static std::string 键名(const std::string& 音色, int 拍);
    static std::string 声音路径(const std::string& 音色);
    // What opening the test loads: its template, the marks and the three sounds.
    static 所需资源 所需();

  private:
    void 确定播放按键(int 级);
    void 选择随机数(int 个数, const std::string& 音色);
    void 播放(const std::string& 音色);
    void 选中(const std::string& 键);
    void 放弃选中(const std::string& 键, const std::string& 音色);
    const std::vector<int>& 示范(const std::string& 音色) const;
    void 同步选择();
    void 设文本(const std::string& 名称, const std::string& 文本);
    void 设阶段(测试阶段 阶段);

    eng::Routine 一阶段();
    eng::Routine 二阶段();
    void 图标前进(int 拍);
    void 图标复位();

    void 测试结束();
    void 判断(const std::string& 音色, int 拍);
    void 正确按键(const std::string& 键);
    void 错误按键(const std::string& 键);
    void 按钮1事件();
    void 按钮2事件();
    void 广告复活();
    void 前进();
    void 结束();

    std::string 焦点网格键() const;
    void 移动网格焦点(int 行, int 拍);

    void 记下作答();

    结果按钮 按钮_;
    音色表 音色_;
    bool 复活过_ = false;   // this set-up came from a revive
    double 播完时刻_ = -1;  // engine time at which the second playback ended
};

// The history screen: every challenge run ever started, newest first, one row of three lines
// each, in a scroll view with a scroll bar and a line telling where the view is; beside it a
// plot of progress with its legend and a line of figures. "弱项分析" opens the weak spots above
// it; any other button closes it.
#pragma once

#include <vector>

#include "ui/行列表.h"
#include "ui/面板.h"

class 闯关;
namespace eng {
class ScrollRect;
}

class 历史成绩 : public 面板 {
  public:
    static constexpr const char* 模板 = "UI/历史成绩/历史成绩";
    static constexpr const char* 行模板 = "UI/历史成绩/成绩";

    // Fills the list and draws the plot from the player record (read once: the screen is not
    // refreshed while open).
    void 初始化();
    // Where the rows' clones come from (set before 初始化; default: the asynchronous loader).
    行列表::克隆源 克隆来源;
    void 点击(const std::string& 名称) override;
    // Up/Down a row, PageUp/PageDown a view, Home/End to the ends of the list.
    bool 按键(const eng::KeyEvent& 键) override;

    void awake() override;
    void update() override;

  private:
    void 生成历史成绩对象(列表行& 行, const 闯关& r);
    void 画进步();
    void 更新指示();

    std::vector<const 闯关*> 按开始;  // the runs, oldest first
    行列表* 列表 = nullptr;
    eng::ScrollRect* 视口 = nullptr;
};

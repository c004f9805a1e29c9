// The small confirm over a test screen in a challenge run, "结束本次闯关？": "是" or Return ends
// the run, "否" or Escape closes the confirm and the test plays on. It covers the whole screen, so
// nothing under it takes a click while it is open.
#pragma once

#include <functional>
#include <string>

#include "ui/面板.h"

class 结束确认 : public 面板 {
  public:
    static constexpr const char* 模板 = "UI/结束确认/结束确认";

    结束确认() { 返回按钮 = "否"; }  // Escape keeps playing
    // `是`: what confirming does; it runs after the confirm has closed.
    void 初始化(std::function<void()> 是) { 是_ = std::move(是); }

    void 点击(const std::string& 名称) override;
    // Return and Keypad Enter confirm (unless Tab has focused a button: they press that one).
    bool 按键(const eng::KeyEvent& 键) override;

  private:
    std::function<void()> 是_;
};

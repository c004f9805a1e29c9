// The credits screen, opened from the settings: who made the game, its version, and the
// licences of the sounds, the fonts and the libraries it uses. The list scrolls (drag, wheel,
// Up/Down, PageUp/PageDown, Home/End); Escape or "返回" closes it.
#pragma once

#include "ui/面板.h"

class 关于 : public 面板 {
  public:
    static constexpr const char* 模板 = "UI/设置/关于";
    // The program's version, as the build names it.
    static const char* 版本();

    关于() { 返回按钮 = "返回"; }

    // Shows the version.
    void 初始化();
    void 点击(const std::string& 名称) override;
    bool 按键(const eng::KeyEvent& 键) override;
};

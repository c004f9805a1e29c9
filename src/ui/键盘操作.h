// The whole game by keyboard: every press of the frame, in the order pressed (auto-repeats and
// chords with Alt, Ctrl or GUI dropped), goes to the topmost screen. The screen's own keys come
// first (面板::按键); then the focus keys: Tab / Shift+Tab and the arrows move the focus, Return,
// Keypad Enter or Space press the focused button, Escape presses the screen's back button
// (面板::返回按钮).
#pragma once

#include "engine/platform/keyboard.h"
#include "frame/普通单例.h"

class 键盘操作 : public 普通单例<键盘操作> {
  public:
    // One press, as the frame step hands it on.
    void 处理(const eng::KeyEvent& 键);

  private:
    friend class 普通单例<键盘操作>;
    键盘操作();
    void 更新();
};

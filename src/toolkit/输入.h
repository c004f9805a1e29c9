// Keyboard input turned into the events "按下" and "抬起" (with the key code) on the event
// centre. Detection is a switch; the app checks no key.
#pragma once

#include "engine/platform/keyboard.h"
#include "frame/普通单例.h"

class 输入 : public 普通单例<输入> {
  public:
    bool 开启 = false;
    void 是否开启检测(bool 是否开启) { 开启 = 是否开启; }

  private:
    friend class 普通单例<输入>;
    friend class 输入测试;
    输入();
    void 检测键盘按下(eng::KeyCode 键);
    void 更新事件();
};

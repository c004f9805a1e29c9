// Keyboard input (see 输入.h).
#include "toolkit/输入.h"

#include "engine/loop/engine.h"
#include "frame/mono.h"
#include "frame/事件.h"

输入::输入() {
    monom::单例().添加更新事件(eng::Callback<>::member(this, &输入::更新事件, "输入::更新事件"));
}

void 输入::检测键盘按下(eng::KeyCode 键) {
    auto& kb = eng::Engine::current().keyboard();
    if (kb.wentDown(键)) 事件::单例().触发事件<eng::KeyCode>("按下", 键);
    if (kb.wentUp(键)) 事件::单例().触发事件<eng::KeyCode>("抬起", 键);
}

void 输入::更新事件() {
    // No key is checked in this app; 检测键盘按下 is there for screens that want keys.
}

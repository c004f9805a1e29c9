// Key presses to the topmost screen (see 键盘操作.h).
#include "ui/键盘操作.h"

#include <vector>

#include "engine/loop/engine.h"
#include "frame/mono.h"
#include "ui/焦点.h"
#include "ui/面板.h"

键盘操作::键盘操作() {
    monom::单例().添加更新事件(eng::Callback<>::member(this, &键盘操作::更新, "键盘操作::更新"));
}

void 键盘操作::更新() {
    // A copy: a press may open or close screens, never the keyboard's list.
    const std::vector<eng::KeyEvent> 键们 = eng::Engine::current().keyboard().events();
    for (const eng::KeyEvent& k : 键们)
        if (k.down && !k.repeat && !k.command) 处理(k);  // Alt+Return is the window's
    焦点::单例().更新();
}

void 键盘操作::处理(const eng::KeyEvent& 键) {
    焦点& 焦 = 焦点::单例();
    eng::GameObject* 屏 = 焦.顶层屏幕();
    面板* 面 = 屏 ? 屏->getComponent<面板>() : nullptr;
    if (面 && 面->按键(键)) return;
    using S = eng::Scancode;
    switch (键.scancode) {
        case S::Tab:
            焦.移动(键.shift ? -1 : 1);
            break;
        case S::Right:
        case S::Down:
            焦.移动(1);
            break;
        case S::Left:
        case S::Up:
            焦.移动(-1);
            break;
        case S::Return:
        case S::KeypadEnter:
        case S::Space:
            焦.按下();
            break;
        case S::Escape:
            if (面 && !面->返回按钮.empty()) 面->按下按钮(面->返回按钮);
            break;
        default:
            break;
    }
}

// The confirm that ends a challenge run (see 结束确认.h).
#include "ui/结束确认.h"

#include "ui/焦点.h"

void 结束确认::点击(const std::string& 名称) {
    if (名称 != "是" && 名称 != "否") return;
    auto 是 = 名称 == "是" ? std::move(是_) : nullptr;
    隐藏自己();
    if (是) 是();
}

bool 结束确认::按键(const eng::KeyEvent& 键) {
    if (键.scancode != eng::Scancode::Return && 键.scancode != eng::Scancode::KeypadEnter)
        return false;
    if (焦点::单例().当前()) return false;  // a button focused by Tab: Return presses that one
    按下按钮("是");
    return true;
}

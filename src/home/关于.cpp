// The credits screen (see 关于.h).
#include "home/关于.h"

#include "engine/loop/engine.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "home/滚动键.h"
#include "services/语言.h"

#ifndef TINGLI_VERSION
#error "the build passes the project's version as TINGLI_VERSION"
#endif

namespace {
constexpr float k行步长 = 88;  // a line of the list, as the wheel moves it
}

const char* 关于::版本() {
    return TINGLI_VERSION;
}

void 关于::初始化() {
    if (auto* 文字 = 获取UI<eng::Text>("版本")) 文字->text = trf("版本 {0}", 版本());
}

void 关于::点击(const std::string& 名称) {
    if (名称 == "返回") 隐藏自己();
}

bool 关于::按键(const eng::KeyEvent& 按下) {
    auto 键 = 滚动键之于(按下);
    if (!键) return false;
    auto* 视口 = 获取UI<eng::ScrollRect>("滚动区");
    if (!视口) return true;
    eng::layoutWorld(eng::Engine::current().world());  // the view's size and the list's height
    视口->scrollDownTo(
        滚到(*键, 视口->scrolledDown(), k行步长, 视口->viewHeight(), 视口->scrollRange()));
    return true;
}

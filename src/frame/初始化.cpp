// Start-up order (see 初始化.h): audio players, then the player record, then panels.
#include "frame/初始化.h"

#include "records/资源.h"
#include "services/音效.h"
#include "ui/UI.h"
#include "ui/首页.h"

void 初始化::awake() {
    音效::单例().初始化();
    资源::单例().初始化();
}

void 初始化::start() {
    UI::单例().显示面板<首页>("UI/首页/首页", UI层级::底层,
                              eng::Callback<首页*>([](首页* p) { p->初始化(); }, "首页::初始化"));
}

// Start-up order (see 初始化.h): audio players, then the player record, then panels and the
// notice that tells when progress cannot be saved. The challenge-run order and the video's place
// are handed to the screens and the ads here.
#include "program/初始化.h"

#include <cstdio>

#include "ads/Ads.h"
#include "engine/loop/engine.h"
#include "home/首页.h"
#include "program/屏幕去向.h"
#include "program/闯关次序.h"
#include "records/资源.h"
#include "services/作答记录.h"
#include "services/音效.h"
#include "ui/UI.h"
#include "ui/存档提示.h"
#include "ui/键盘操作.h"

namespace {
闯关次序 次序;
屏幕去向 去向;
}  // namespace

void 初始化::awake() {
    闯关流程::使用(&次序);
    导航::使用(&去向);
    // A video covers every screen: it goes last under the canvas, above all four layers.
    Ads::设置视频父级(
        []() -> eng::GameObject* { return UI::已创建() ? UI::单例().画布对象() : nullptr; });
    音效::单例().初始化();
    资源::单例().初始化();
    // The answer log beside the save file; the program holds the data folder by now.
    const std::string 文件夹 = eng::Engine::current().dataFolder().pathText();
    if (!文件夹.empty())
        作答记录::单例().打开(文件夹, [](const std::string& 行) {
            std::fprintf(stderr, "tingli: %s\n", 行.c_str());
        });
    键盘操作::单例();  // keys reach the screens from the first frame
}

void 初始化::start() {
    存档提示::启用();
    UI::单例().显示面板<首页>("UI/首页/首页", UI层级::底层,
                              eng::Callback<首页*>([](首页* p) { p->初始化(); }, "首页::初始化"));
    次序.预热();
}

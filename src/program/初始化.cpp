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
#include "services/偏好.h"
#include "services/音效.h"
#include "ui/UI.h"
#include "ui/存档提示.h"
#include "ui/测试面板.h"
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
    // Full screen as the settings screen left it ("窗口化" 1); otherwise the window as opened.
    if (偏好().getInt("窗口化", 0) == 1)
        eng::Engine::current().platform().setResolution(0, 0, true);
    资源::单例().初始化();
    // The answer log beside the save file; the program holds the data folder by now.
#ifndef __EMSCRIPTEN__  // the browser build has no threads and no SQLite: no answer log
    // Not in a folder the engine could not use: it has said so once, and the game runs unsaved.
    auto& 数据 = eng::Engine::current().dataFolder();
    const std::string 文件夹 = 数据.pathText();
    if (!文件夹.empty() && 数据.ensureExists())
        作答记录::单例().打开(文件夹, [](const std::string& 行) {
            std::fprintf(stderr, "tingli: %s\n", 行.c_str());
        });
#endif
    // Every judged answer of either test goes to the log (nothing when it is not open).
    测试面板::监听作答([](const 测试面板& 面, const 测试面板::答卷& 答) {
        作答记录::单例().记下(面.作答之于(答));
    });
    键盘操作::单例();  // keys reach the screens from the first frame
}

void 初始化::start() {
    存档提示::启用();
    UI::单例().显示面板<首页>("UI/首页/首页", UI层级::底层,
                              eng::Callback<首页*>([](首页* p) { p->初始化(); }, "首页::初始化"));
    // Every screen is reached from the home screen: without it the game ends.
    if (!UI::单例().获取面板<首页>("UI/首页/首页"))
        eng::Engine::current().fail(
            "the home screen's template \"UI/首页/首页\" cannot be loaded; the game cannot run "
            "without it");
    次序.预热();
}

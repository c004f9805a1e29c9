// The display and application operations of 方法, and its scene switch.
#include "services/方法.h"
#include "services/构建设置.h"

#include "services/偏好.h"
#include "services/音效.h"

// The switch goes on as a routine of this object, which takes over `事件`.
void 方法::切换场景(const std::string& 场景, eng::Callback<> 事件) {
    startRoutine(场景切换例程(场景, std::move(事件)));
}

void 方法::退出游戏() {
    engine().platform().quit();
}

void 方法::设置游戏帧数(int v) {
    engine().platform().setTargetFrameRate(v);
}

void 方法::设置分辨率() {
    auto& prefs = 偏好();
    int w = prefs.getInt("分辨率1");
    int h = prefs.getInt("分辨率2");
    // Exactly 1 is passed on as `full`; any other stored value counts as false.
    bool full = prefs.getInt("窗口化") == 1;
    engine().platform().setResolution(w, h, full);
}

// The values must be stored first, because the overload without arguments reads them back from the
// preferences, where the size is held to 1 to 16384.
void 方法::设置分辨率(int 分辨率1, int 分辨率2, int 窗口化) {
    auto& prefs = 偏好();
    prefs.setInt("分辨率1", 分辨率1);
    prefs.setInt("分辨率2", 分辨率2);
    prefs.setInt("窗口化", 窗口化);
    设置分辨率();
}

void 方法::初始化端游分辨率() {
    auto& prefs = 偏好();
    auto& platform = engine().platform();
    // Only missing keys are filled in, so a size or mode stored earlier is kept and applied below.
    if (!prefs.hasKey("分辨率1")) prefs.setInt("分辨率1", platform.screenWidth());
    if (!prefs.hasKey("分辨率2")) prefs.setInt("分辨率2", platform.screenHeight());
    if (!prefs.hasKey("窗口化")) prefs.setInt("窗口化", 0);
    设置分辨率();
}

void 方法::初始化游戏() {
    engine().platform().setTargetFrameRate(60);
    engine().platform().setMultiTouch(false);
    音效::单例().初始化();
}

void 方法::一键加群() {
    打开加群链接();
}

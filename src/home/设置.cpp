// The settings screen (see 设置.h).
#include "home/设置.h"

#include <cmath>

#include "engine/loop/engine.h"
#include "engine/ui/text.h"
#include "home/关于.h"
#include "services/偏好.h"
#include "services/语言.h"
#include "services/音效.h"
#include "services/音色选择.h"
#include "services/预载.h"
#include "ui/UI.h"

namespace {
// Turns each click into a changed setting and then redraws the shown values through 刷新, which
// reads them back from the preferences, 音效 and the platform, so the panel keeps no copies of its
// own. Timbre and volume clicks also play the preview note, which awake loads for every timbre
// beforehand.
constexpr const char* k键位提示 = "键位提示";
constexpr const char* k全屏 = "窗口化";  // 1: full screen
constexpr float k音量步 = 0.1f;

// The language choices: each button's name and the preference it sets ("" follows the system).
struct 语言选项 {
    const char* 按钮;
    const char* 语言;
};
constexpr 语言选项 k语言选项[] = {{"跟随系统", ""}, {"中文", "zh"}, {"English", "en"}};

// Rounds instead of truncating, so a volume held slightly under a tenth, such as 0.2999, still
// counts as 3 and the next step starts from there.
int 音量十分(float v) {
    return static_cast<int>(std::lround(v * 10));
}
}  // namespace

void 设置::awake() {
    面板::awake();
    返回按钮 = "返回";
    // The preview notes of the timbres that are there; one still on its way joins when it comes.
    std::vector<std::string> 路径;
    for (int i = 0; i < 音色数; ++i)
        if (音色状态(i).ready) 路径.push_back(琴键声音(i, 试听键));
    试听音_.载入(路径);
    if (偏好音色() != 当前音色()) 等待_ = 偏好音色();
}

void 设置::update() {
    if (等待_ < 0) return;
    const eng::FolderState 状态 = 音色状态(等待_);
    if (状态.ready) {
        const int 到 = 等待_;
        等待_ = -1;
        if (到 == 偏好音色()) 音色到了(到);
        刷新();
        if (到 == 当前音色()) 试听();
    } else if (!状态.loading) {
        eng::Engine::current().log().warning(std::string("the timbre ") + 音色列表[等待_].名称 +
                                             " could not be fetched");
        失败音色_ = 等待_;
        等待_ = -1;
        刷新();
    } else {
        刷新();
    }
}

void 设置::初始化() {
    刷新();
}

void 设置::设文字(const std::string& 名称, const std::string& 文字) {
    if (auto* 控件 = 获取UI<eng::Text>(名称)) 控件->text = 文字;
}

void 设置::刷新() {
    const int 选 = 当前音色();
    for (int i = 0; i < 音色数; ++i) {
        auto it = UI对象.find(std::string("选中") + 音色列表[i].名称);
        if (it != UI对象.end()) it->second.对象->setActive(i == 选);
        // A timbre on its way shows how much of it has come; one whose fetch failed says so.
        std::string 标题 = tr(音色列表[i].名称);
        if (i == 等待_)
            标题 += " " + std::to_string(static_cast<int>(音色状态(i).progress * 100)) + "%";
        else if (i == 失败音色_)
            标题 = tr("下载失败");
        设文字(std::string(音色列表[i].名称) + "文字", 标题);
    }
    设文字("音量值", std::to_string(音量十分(音效::单例().主音量) * 10) + "%");
    设文字("键位提示文字", 偏好().getInt(k键位提示, 1) != 0 ? tr("开") : tr("关"));
    设文字("全屏文字", eng::Engine::current().platform().fullScreen() ? tr("开") : tr("关"));
    // The languages' names are the same in every language.
    设文字("中文文字", 语言名称("zh"));
    设文字("English文字", 语言名称("en"));
    const std::string 语言 = 偏好语言();
    for (const auto& 选项 : k语言选项) {
        auto it = UI对象.find(std::string("选中") + 选项.按钮);
        if (it != UI对象.end()) it->second.对象->setActive(语言 == 选项.语言);
    }
}

// The choice is kept at once; the keys follow when they are there (fetched first in the browser).
void 设置::换音色(int 序号) {
    选择音色(序号);
    失败音色_ = -1;
    if (备好音色(序号).ready) {
        等待_ = -1;
        音色到了(序号);
    } else {
        等待_ = 序号;
    }
}

// The keys of one timbre at a time stay loaded: the others' are let go (the preview notes are
// held by this screen), the new one's read ahead, one a frame, for the pitch test.
void 设置::音色到了(int 序号) {
    试听音_.载入({琴键声音(序号, 试听键)});
    auto& 资源 = eng::Engine::current().assets();
    所需资源 新{};
    for (int k = 1; k <= 25; ++k) {
        for (int i = 0; i < 音色数; ++i)
            if (i != 序号) 资源.releaseClip(琴键声音(i, k));
        新.声音.push_back(琴键声音(序号, k));
    }
    预载(std::move(新));
}

void 设置::试听() {
    试听音_.播放(琴键声音(当前音色(), 试听键));
}

void 设置::点击(const std::string& 名称) {
    for (int i = 0; i < 音色数; ++i) {
        if (名称 != 音色列表[i].名称) continue;
        if (i != 偏好音色() || i == 失败音色_) 换音色(i);
        刷新();
        if (i == 当前音色()) 试听();  // one still on its way is heard when it comes
        return;
    }
    if (名称 == "音量减" || 名称 == "音量加") {
        const int 十分 = 音量十分(音效::单例().主音量) + (名称 == "音量加" ? 1 : -1);
        音效::单例().设置主音量(static_cast<float>(十分) * k音量步);
        刷新();
        试听();
    } else if (名称 == "键位提示") {
        偏好().setInt(k键位提示, 偏好().getInt(k键位提示, 1) != 0 ? 0 : 1);
        刷新();
    } else if (名称 == "全屏") {
        auto& 平台 = eng::Engine::current().platform();
        const bool 全屏 = !平台.fullScreen();
        平台.setResolution(0, 0, 全屏);
        偏好().setInt(k全屏, 全屏 ? 1 : 0);
        刷新();
    } else if (名称 == "关于") {
        UI::单例().显示面板<关于>(关于::模板, UI层级::上层,
                                  eng::Callback<关于*>([](关于* p) { p->初始化(); }, "设置::关于"));
    } else if (名称 == "返回") {
        隐藏自己();
    } else {
        for (const auto& 选项 : k语言选项) {
            if (名称 != 选项.按钮) continue;
            // Every template text follows at once; the texts this screen sets are set again.
            设置语言(选项.语言);
            刷新();
            return;
        }
    }
}

// Rhythm test: the two playback phases, back to back on one beat clock of 0.23 s. Phase one
// sounds the demonstration and lights its keys; phase two sounds the level's pattern unlit; the
// progress icon stands over the sounding column; only then are the keys and buttons enabled.
// Once the demonstration has been heard whole on this screen, "跳过" (or Space) shows during it
// and starts the pattern on the demonstration's next beat.
#include <algorithm>
#include <cmath>

#include "records/规则.h"
#include "rhythm/节奏感测试.h"
#include "services/节拍钟.h"
#include "services/语言.h"

namespace {
constexpr double k拍长 = 0.23;  // seconds from one beat to the next
constexpr float k步长 = 91;     // the icon's step after beats 1 to 15: one column
constexpr float k末步 = 82;     // its step after beat 16
constexpr eng::Vec2 k图标静止{0, 25};
}  // namespace

void 节奏感测试::图标前进(int 拍) {
    if (auto* r = UI对象.at("节奏进度图标").布局)
        r->anchoredPosition.x += 拍 < 规则::节拍数 ? k步长 : k末步;
}

void 节奏感测试::图标复位() {
    if (auto* r = UI对象.at("节奏进度图标").布局) r->anchoredPosition = k图标静止;
}

void 节奏感测试::显示跳过(bool 显示) {
    if (auto it = UI对象.find("跳过"); it != UI对象.end()) it->second.对象->setActive(显示);
}

bool 节奏感测试::可跳过() const {
    auto it = UI对象.find("跳过");
    return it != UI对象.end() && it->second.对象->activeSelf();
}

eng::Routine 节奏感测试::一阶段() {
    按键可点 = false;
    设按钮可交互(false);
    设文本("按钮1文本", 按钮1标题());
    一阶段选中按键.clear();
    示范钟_ = 节拍钟::从现在(k拍长);
    显示跳过(示范听过_);
    for (int b = 1; b <= 规则::节拍数; ++b) {
        for (const auto& s : 音色()) {
            if (!含(示范(s), b)) continue;
            选中(键名(s, b));
            播放(s);
            一阶段选中按键.emplace_back(键名(s, b), s);
        }
        图标前进(b);
        co_await 示范钟_.等到(b);
    }
    示范听过_ = true;
    收起示范();
    // Started from this routine, phase two inherits its due time: its beat 1 is the grid's 17th.
    startRoutine(二阶段(-1));
}

void 节奏感测试::收起示范() {
    显示跳过(false);
    图标复位();
    for (const auto& [键, s] : 一阶段选中按键) {
        const auto& 选 = 玩家点击按键[s];
        if (std::find(选.begin(), 选.end(), 键) == 选.end()) 放弃选中(键, s);
    }
}

void 节奏感测试::跳过示范() {
    if (!可跳过()) return;
    // The demonstration's next beat, still to come: the pattern keeps its grid from there.
    const double 现在 = eng::Engine::current().audioTime();
    const int 拍 = static_cast<int>(std::floor((现在 - 示范钟_.起点) / 示范钟_.间隔)) + 1;
    stopAllRoutines();
    收起示范();
    startRoutine(二阶段(示范钟_.拍(std::max(拍, 0))));
}

eng::Routine 节奏感测试::二阶段(double 起点) {
    设文本("提示", tr("播放一遍测试节奏后正式开始测试"));
    if (起点 >= 0) co_await eng::waitSeconds(起点 - eng::Engine::current().audioTime());
    const 节拍钟 钟 = 节拍钟::从现在(k拍长);
    for (int b = 1; b <= 规则::节拍数; ++b) {
        for (const auto& s : 音色())
            if (含(当前关卡音色[s], b)) 播放(s);
        图标前进(b);
        co_await 钟.等到(b);
    }
    图标复位();
    UI对象.at("提示").对象->setActive(false);
    显示操作说明();  // in the place the note leaves
    播完时刻 = 钟.拍(规则::节拍数);
    设按钮可交互(true);
    按键可点 = true;
}

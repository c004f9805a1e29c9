// Rhythm test: the two playback phases, back to back on one beat clock of 0.23 s. Phase one
// sounds the demonstration and lights its keys; phase two sounds the level's pattern unlit; the
// progress icon stands over the sounding column; only then are the keys and buttons enabled.
#include <algorithm>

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

eng::Routine 节奏感测试::一阶段() {
    按键可点 = false;
    设按钮可交互(false);
    设文本("按钮1文本", 按钮1标题());
    一阶段选中按键.clear();
    const 节拍钟 钟 = 节拍钟::从现在(k拍长);
    for (int b = 1; b <= 规则::节拍数; ++b) {
        for (const auto& s : 音色()) {
            if (!含(示范(s), b)) continue;
            选中(键名(s, b));
            播放(s);
            一阶段选中按键.emplace_back(键名(s, b), s);
        }
        图标前进(b);
        co_await 钟.等到(b);
    }
    图标复位();
    for (const auto& [键, s] : 一阶段选中按键) {
        const auto& 选 = 玩家点击按键[s];
        if (std::find(选.begin(), 选.end(), 键) == 选.end()) 放弃选中(键, s);
    }
    // Started from this routine, phase two inherits its due time: its beat 1 is the grid's 17th.
    startRoutine(二阶段());
}

eng::Routine 节奏感测试::二阶段() {
    设文本("提示", tr("播放一遍测试节奏后正式开始测试"));
    const 节拍钟 钟 = 节拍钟::从现在(k拍长);
    for (int b = 1; b <= 规则::节拍数; ++b) {
        for (const auto& s : 音色())
            if (含(当前关卡音色[s], b)) 播放(s);
        图标前进(b);
        co_await 钟.等到(b);
    }
    图标复位();
    UI对象.at("提示").对象->setActive(false);
    播完时刻 = 钟.拍(规则::节拍数);
    设按钮可交互(true);
    按键可点 = true;
}

// Pitch test: the listening stage, on a beat clock of half seconds. A three-step countdown
// flashes and sounds key 15 on beats 0, 2 and 4; the level's notes sound from beat 6, one a beat;
// only then are the keyboard and buttons enabled.
#include <algorithm>

#include "engine/ui/text.h"
#include "pitch/音感测试.h"
#include "records/规则.h"
#include "services/方法.h"
#include "services/节拍钟.h"

namespace {
constexpr double k拍长 = 0.5;  // seconds from one beat to the next
constexpr int k倒数 = 3;       // countdown steps, shown as 3, 2, 1, then 0 while the notes play
}  // namespace

void 音感测试::一阶段() {
    设按钮可交互(false);
    显示按钮();
    钢琴可弹 = false;
    for (int n = 0; n <= k倒数; ++n)
        if (auto* 字 = 获取UI<eng::Text>("倒计时" + std::to_string(n)))
            字->color = 方法::单例().颜色转换("FFF77A");
    startRoutine(播放测试音());
}

eng::Routine 音感测试::播放测试音() {
    const 节拍钟 钟 = 节拍钟::从现在(k拍长);
    eng::GameObject* 组 = UI对象.at("倒计时").对象;
    auto 点亮数字 = [this](int v) {
        if (auto* 字 = 获取UI<eng::Text>("倒计时" + std::to_string(v)))
            字->color = 方法::单例().颜色转换("FFA2E3");
    };
    const std::string 参考键 = std::to_string(规则::参考琴键);
    int 拍 = 0;
    for (int v = k倒数; v >= 1; --v) {
        组->setActive(true);
        点亮数字(v);
        选中(规则::参考琴键);
        播放(规则::参考琴键);
        co_await 钟.等到(++拍);
        if (!键组_.选了(参考键)) 放弃选中(规则::参考琴键);
        组->setActive(false);
        co_await 钟.等到(++拍);
    }
    组->setActive(true);
    点亮数字(0);
    for (int k : std::vector<int>(当前关卡音色)) {
        播放(k);
        co_await 钟.等到(++拍);
    }
    组->setActive(false);
    播完时刻 = 钟.拍(拍);
    设按钮可交互(true);
    钢琴可弹 = true;
}

// Pitch test: the listening stage. A three-step countdown flashes and sounds key 15, then the
// level's notes sound half a second apart; only then are the keyboard and buttons enabled.
#include <algorithm>

#include "pitch/音感测试.h"
#include "services/方法.h"
#include "ui/selectable.h"
#include "ui/text.h"

void 音感测试::设可交互(bool 可以) {
    if (auto* b = 获取UI<eng::Button>("再听一遍")) b->interactable = 可以;
    if (auto* b = 获取UI<eng::Button>("提交")) b->interactable = 可以;
}

void 音感测试::一阶段() {
    设可交互(false);
    设文本("按钮1文本", "再听一遍（剩余" + std::to_string(重播次数) + "遍）");
    钢琴可弹 = false;
    for (int n = 0; n <= 3; ++n)
        if (auto* t = 获取UI<eng::Text>("倒计时" + std::to_string(n)))
            t->color = 方法::单例().颜色转换("FFF77A");
    startRoutine(播放测试音(3));
}

eng::Routine 音感测试::播放测试音(int v) {
    eng::GameObject* 组 = UI对象.at("倒计时").对象;
    组->setActive(true);
    if (auto* t = 获取UI<eng::Text>("倒计时" + std::to_string(v)))
        t->color = 方法::单例().颜色转换("FFA2E3");
    if (v >= 1) {
        选中(15);
        播放(15);
        co_await eng::waitSeconds(0.5);
        if (std::find(玩家点击琴键.begin(), 玩家点击琴键.end(), 15) == 玩家点击琴键.end())
            放弃选中(15);
        组->setActive(false);
        co_await eng::waitSeconds(0.5);
        startRoutine(播放测试音(v - 1));
        co_return;
    }
    for (int k : std::vector<int>(当前关卡音色)) {
        播放(k);
        co_await eng::waitSeconds(0.5);
    }
    组->setActive(false);
    设可交互(true);
    钢琴可弹 = true;
}

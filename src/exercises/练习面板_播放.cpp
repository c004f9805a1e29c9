// The exercises' screen: the sounds on a beat clock (the question, and the right answer again
// after a verdict), and the computer keys.
#include <algorithm>

#include "engine/loop/engine.h"
#include "exercises/练习面板.h"
#include "services/节拍钟.h"
#include "ui/琴键键位.h"

namespace {
constexpr double k前奏拍长 = 0.8;  // the cadence's chords
}  // namespace

// Seconds per step: scales and broken chords move faster than two notes of an interval.
double 练习面板::拍长() const {
    if (种类_ == 练习种类::音阶) return 0.45;
    if (种类_ == 练习种类::听写) return 0.6;
    if (种类_ == 练习种类::和弦 && 题_.方式 != 练习::奏法::同时) return 0.5;
    return 0.8;
}

// While the question sounds, its options take no clicks and look it.
void 练习面板::播放关卡() {
    设按钮可交互(false);
    键组_.可点 = false;
    键组_.设可交互(false);
    startRoutine(奏(题_.步, 拍长(), 题_.前奏步数, true));
}

// Each step's notes start together (one routine step: the same sample); `前奏` steps first at the
// cadence's pace. Before an answer the keys and buttons open once the last note has sounded.
eng::Routine 练习面板::奏(std::vector<std::vector<int>> 步, double 长, int 前奏, bool 作答前) {
    const 节拍钟 钟 = 节拍钟::从现在(k前奏拍长);
    const int 前 = std::min(前奏, static_cast<int>(步.size()));
    for (int i = 0; i < 前; ++i) {
        for (int n : 步[static_cast<size_t>(i)])
            音色_.播放(音色路径(n));
        co_await 钟.等到(i + 1);
    }
    const 节拍钟 问{钟.拍(前), 长};
    const int 问数 = static_cast<int>(步.size()) - 前;
    for (int j = 0; j < 问数; ++j) {
        for (int n : 步[static_cast<size_t>(前) + static_cast<size_t>(j)])
            音色_.播放(音色路径(n));
        co_await 问.等到(j + 1);
    }
    if (!作答前) co_return;
    播完时刻 = 问.拍(问数);
    设按钮可交互(true);
    键组_.可点 = true;
    键组_.设可交互(true);
}

// The question's own notes again (not the cadence), at the question's pace, from now.
void 练习面板::奏答案() {
    stopAllRoutines();
    startRoutine(奏(std::vector<std::vector<int>>(题_.步.begin() + 题_.前奏步数, 题_.步.end()),
                    拍长(), 0, false));
}

bool 练习面板::按键(const eng::KeyEvent& 键) {
    using S = eng::Scancode;
    static const S 答案键[选项键数] = {S::Num1, S::Num2, S::Num3, S::Num4, S::Num5,  S::Num6,
                                       S::Num7, S::Num8, S::Num9, S::Num0, S::Minus, S::Equals,
                                       S::Q,    S::W,    S::E,    S::R};
    static const S 转位键[4] = {S::A, S::S, S::D, S::F};
    if (种类_ == 练习种类::听写) {
        if (auto k = 琴键键位::琴键之于(键.scancode)) {
            按下按钮(std::to_string(*k));
            return true;
        }
    } else {
        for (int i = 0; i < 选项键数; ++i)
            if (键.scancode == 答案键[i]) {
                按下按钮("选" + std::to_string(i + 1));
                return true;
            }
        for (int i = 0; i < 4; ++i)
            if (键.scancode == 转位键[i]) {
                按下按钮("转" + std::to_string(i));
                return true;
            }
    }
    switch (键.scancode) {
        case S::Backspace:
            按下按钮("退格");
            return true;
        case S::Space:
            按下按钮("再听一遍");
            return true;
        case S::Return:
        case S::KeypadEnter:
            按下按钮("提交");
            return true;
        default:
            return false;
    }
}

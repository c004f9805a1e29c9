// Rhythm test from the keyboard: the arrows move the focus over the 48 grid keys (rows clap, hat,
// kick; beats 1 to 16; wrapping at the edges), Space marks or unmarks the focused key as a click
// does, Backspace clears its mark, Return presses button 2 ("提交"). While a phase plays the
// focus moves but nothing marks. Space with the focus off the grid presses the focused button;
// while "跳过" shows, Space skips the demonstration.
#include "records/规则.h"
#include "rhythm/节奏感测试.h"
#include "ui/焦点.h"

std::string 节奏感测试::焦点网格键() const {
    eng::Selectable* s = 焦点::单例().当前();
    if (!s || !键组_.有(s->gameObject()->name())) return {};
    return s->gameObject()->name();
}

void 节奏感测试::移动网格焦点(int 行, int 拍) {
    const int 行数 = static_cast<int>(音色().size());
    int r = 0, b = 1;
    const std::string 现在 = 焦点网格键();
    if (现在.empty()) {
        行 = 拍 = 0;  // onto the grid at its first key
    } else {
        for (int i = 0; i < 行数; ++i)
            for (int j = 1; j <= 规则::节拍数; ++j)
                if (键名(音色()[static_cast<size_t>(i)], j) == 现在) r = i, b = j;
    }
    r = ((r + 行) % 行数 + 行数) % 行数;
    b = ((b - 1 + 拍) % 规则::节拍数 + 规则::节拍数) % 规则::节拍数 + 1;
    if (auto* k = 获取UI<eng::Button>(键名(音色()[static_cast<size_t>(r)], b)))
        焦点::单例().设为(k);
}

bool 节奏感测试::按键(const eng::KeyEvent& 键) {
    using S = eng::Scancode;
    switch (键.scancode) {
        case S::Left:
            移动网格焦点(0, -1);
            return true;
        case S::Right:
            移动网格焦点(0, 1);
            return true;
        case S::Up:
            移动网格焦点(-1, 0);
            return true;
        case S::Down:
            移动网格焦点(1, 0);
            return true;
        case S::Return:
        case S::KeypadEnter:
            按下按钮("提交");
            return true;
        case S::Space: {
            if (可跳过()) {
                按下按钮("跳过");
                return true;
            }
            const std::string k = 焦点网格键();
            if (k.empty()) return false;
            按下按钮(k);  // the click's rules: marks only while the keys are clickable
            return true;
        }
        case S::Backspace: {
            const std::string k = 焦点网格键();
            if (!k.empty() && 键组_.选了(k)) 按下按钮(k);  // a click on a marked key unmarks it
            return true;
        }
        default:
            return false;
    }
}

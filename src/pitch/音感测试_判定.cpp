// Pitch test: judging the picks, marking the keys, and what the two result buttons lead to.
#include <algorithm>

#include "ads/看广告.h"
#include "pitch/音感测试.h"
#include "records/存档.h"
#include "records/玩家.h"
#include "records/规则.h"
#include "services/作答记录.h"
#include "ui/闯关流程.h"

namespace {
bool 含(const std::vector<int>& v, int k) {
    return std::find(v.begin(), v.end(), k) != v.end();
}
constexpr eng::Vec2 k标记位置{0, 50};  // just above the key's centre
}  // namespace

void 音感测试::测试结束() {
    钢琴可弹 = false;
    错误数量 = 0;
    for (int k = 1; k <= 规则::琴键数; ++k) {
        bool 播过 = 含(当前关卡音色, k), 选过 = 含(玩家点击琴键, k);
        if (播过 && 选过) {
            正确按键(k);
        } else if (播过 != 选过) {
            错误按键(k);
            ++错误数量;
        }
    }
    设阶段(错误数量 == 0 ? 测试阶段::通过 : 测试阶段::失败);
    按钮_.显示(阶段(), 模式(), 重播次数);
    记下作答();
}

void 音感测试::记下作答() {
    auto& 记录 = 作答记录::单例();
    作答 a;
    a.时间毫秒 = 记录.现在毫秒();
    a.测试 = 测试种类::音感;
    a.模式 = 作答模式之于(游戏类型);
    a.关卡 = 当前关卡;
    a.音色 = 作答记录::当前音色();
    a.播放 = 琴键掩码(当前关卡音色);
    a.回答 = 琴键掩码(玩家点击琴键);
    a.通过 = 错误数量 == 0;
    a.重播 = 2 - 重播次数;
    a.复活 = 复活过_;
    a.用时毫秒 = 作答用时(播完时刻_);
    记录.记下(std::move(a));
}

void 音感测试::正确按键(int k) {
    选中(k);
    键盘_.加标记(std::to_string(k), "UI/音感测试/对", k标记位置);
}

void 音感测试::错误按键(int k) {
    键盘_.设样子(std::to_string(k), 按键组::样子::错误);
    键盘_.加标记(std::to_string(k), "UI/音感测试/错", k标记位置);
}

void 音感测试::按钮1事件() {
    按钮_.按钮1(阶段(), 模式(), 重播次数);
}

void 音感测试::按钮2事件() {
    按钮_.按钮2(阶段(), 模式());
}

void 音感测试::广告复活() {
    看完广告后(
        *this, [this] { 初始化(当前关卡, 游戏类型, 1); }, "音感测试::复活");
}

// A passed level of a challenge run: recorded, then the next level or the rhythm test; saved.
void 音感测试::前进() {
    玩家()->闯关().音感测试最高成绩 = 当前关卡;
    if (规则::有下一关(当前关卡))
        初始化(当前关卡 + 1, 0, 0);
    else
        交给节奏感测试();
    存档::单例().保存存档();
}

void 音感测试::交给节奏感测试() {
    if (auto* 流程 = 闯关流程::当前())
        流程->音感测试完成(*this);
    else
        隐藏自己();
}

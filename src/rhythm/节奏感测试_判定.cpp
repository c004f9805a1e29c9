// Rhythm test: judging the marks key by key, the verdict looks and marks, and what the two
// result buttons lead to.
#include <algorithm>

#include "ads/看广告.h"
#include "records/存档.h"
#include "records/玩家.h"
#include "records/规则.h"
#include "rhythm/节奏感测试.h"
#include "services/作答记录.h"
#include "ui/闯关流程.h"

namespace {
constexpr eng::Vec2 k标记位置{0, 0};  // on the key's centre
}  // namespace

void 节奏感测试::测试结束() {
    按键可点 = false;
    错误数量 = 0;
    for (int b = 1; b <= 规则::节拍数; ++b)
        for (const auto& s : 音色())
            判断(s, b);
    设阶段(错误数量 > 0 ? 测试阶段::失败 : 测试阶段::通过);
    按钮_.显示(阶段(), 模式(), 重播次数);
    记下作答();
}

void 节奏感测试::记下作答() {
    auto& 记录 = 作答记录::单例();
    作答 a;
    a.时间毫秒 = 记录.现在毫秒();
    a.测试 = 测试种类::节奏感;
    a.模式 = 作答模式之于(游戏类型);
    a.关卡 = 关卡;
    for (int r = 0; r < 3; ++r) {
        const std::string s = 音色()[static_cast<size_t>(r)];
        for (int b : 当前关卡音色[s])
            a.播放 |= 节拍位(r, b);
        for (int b = 1; b <= 规则::节拍数; ++b) {
            const auto& 选 = 玩家点击按键[s];
            if (std::find(选.begin(), 选.end(), 键名(s, b)) != 选.end()) a.回答 |= 节拍位(r, b);
        }
    }
    a.通过 = 错误数量 == 0;
    a.重播 = 2 - 重播次数;
    a.复活 = 复活过_;
    a.用时毫秒 = 作答用时(播完时刻_);
    记录.记下(std::move(a));
}

void 节奏感测试::判断(const std::string& 音色, int 拍) {
    const std::string 键 = 键名(音色, 拍);
    const auto& 选 = 玩家点击按键[音色];
    const auto& 响 = 当前关卡音色[音色];
    bool 选过 = std::find(选.begin(), 选.end(), 键) != 选.end();
    bool 响过 = std::find(响.begin(), 响.end(), 拍) != 响.end();
    if (选过 && 响过) {
        正确按键(键);
    } else if (选过 != 响过) {
        错误按键(键);
        ++错误数量;
    }
}

void 节奏感测试::正确按键(const std::string& 键) {
    选中(键);
    网格_.加标记(键, "UI/音感测试/对", k标记位置);
}

void 节奏感测试::错误按键(const std::string& 键) {
    网格_.设样子(键, 按键组::样子::错误);
    网格_.加标记(键, "UI/音感测试/错", k标记位置);
}

void 节奏感测试::按钮1事件() {
    按钮_.按钮1(阶段(), 模式(), 重播次数);
}

void 节奏感测试::按钮2事件() {
    按钮_.按钮2(阶段(), 模式());
}

void 节奏感测试::广告复活() {
    看完广告后(
        *this, [this] { 初始化(关卡, 游戏类型, 1); }, "节奏感测试::复活");
}

// A passed level of a challenge run: recorded, then the next level or the run's end; saved.
void 节奏感测试::前进() {
    玩家()->闯关().节奏感测试最高成绩 = 关卡;
    if (规则::有下一关(关卡))
        初始化(关卡 + 1, 0, 0);
    else
        结束();
    存档::单例().保存存档();
}

void 节奏感测试::结束() {
    if (auto* 流程 = 闯关流程::当前())
        流程->节奏感测试完成(*this);
    else
        隐藏自己();
}

// Rhythm test: its answer key by key for judging (beat by beat, each timbre in turn), its points,
// and the run's steps after a pass or a confirmed failure (the judging itself and the buttons
// are the base's, 测试面板).
#include <algorithm>

#include "ads/看广告.h"
#include "records/玩家.h"
#include "records/规则.h"
#include "rhythm/节奏感测试.h"
#include "ui/闯关流程.h"

std::vector<测试面板::键判定> 节奏感测试::判定表() const {
    std::vector<键判定> 表;
    for (int b = 1; b <= 规则::节拍数; ++b) {
        for (const auto& s : 音色()) {
            const std::string 键 = 键名(s, b);
            const auto 选 = 玩家点击按键.find(s);
            const auto 响 = 当前关卡音色.find(s);
            bool 选过 = 选 != 玩家点击按键.end() &&
                        std::find(选->second.begin(), 选->second.end(), 键) != 选->second.end();
            bool 响过 = 响 != 当前关卡音色.end() && 含(响->second, b);
            表.push_back({键, 响过, 选过});
        }
    }
    return 表;
}

int 节奏感测试::已得分() const {
    return 玩家()->闯关().节奏感分数();
}

void 节奏感测试::记下通过() {
    玩家()->闯关().节奏感测试最高成绩 = 关卡;
}

// The run is over (level 10 passed or a failure confirmed): the home screen again.
void 节奏感测试::测试完成(bool 通过) {
    if (auto* 流程 = 闯关流程::当前())
        流程->节奏感测试完成(*this, 通过);
    else
        隐藏自己();
}

void 节奏感测试::看广告后(std::function<void()> 奖励) {
    看完广告后(*this, std::move(奖励), "节奏感测试::复活");
}

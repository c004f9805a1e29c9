// Rhythm test: its answer key by key for judging (beat by beat, each timbre in turn), its points,
// and the run's steps after a pass or a confirmed failure (the judging itself and the buttons
// are the base's, 测试面板).
#include <algorithm>

#include "ads/看广告.h"
#include "records/玩家.h"
#include "records/规则.h"
#include "rhythm/节奏感测试.h"
#include "ui/闯关流程.h"

bool 节奏感测试::响(const std::string& 音色, int 拍) const {
    const auto 拍子 = 当前关卡音色.find(音色);
    return 拍子 != 当前关卡音色.end() && 含(拍子->second, 拍);
}

bool 节奏感测试::选了(const std::string& 音色, int 拍) const {
    const auto 标 = 玩家点击按键.find(音色);
    return 标 != 玩家点击按键.end() &&
           std::find(标->second.begin(), 标->second.end(), 键名(音色, 拍)) != 标->second.end();
}

std::vector<测试面板::键判定> 节奏感测试::判定表() const {
    std::vector<键判定> 表;
    for (int b = 1; b <= 规则::节拍数; ++b)
        for (const auto& s : 音色())
            表.push_back({键名(s, b), 响(s, b), 选了(s, b)});
    return 表;
}

// For the log: each drum on each beat as one bit (its item number); drums have no timbre.
作答 节奏感测试::作答之于(const 答卷& 答) const {
    作答 a = 测试面板::作答之于(答);
    a.测试 = 测试种类::节奏感;
    for (int r = 0; r < 3; ++r)
        for (int b = 1; b <= 规则::节拍数; ++b) {
            if (响(鼓名(r), b)) a.播放 |= 节拍位(r, b);
            if (选了(鼓名(r), b)) a.回答 |= 节拍位(r, b);
        }
    return a;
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

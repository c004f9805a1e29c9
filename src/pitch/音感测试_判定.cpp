// Pitch test: its answer key by key for judging, its points, and the run's steps after a pass or
// a confirmed failure (the judging itself and the buttons are the base's, 测试面板).
#include "ads/看广告.h"
#include "pitch/音感测试.h"
#include "records/玩家.h"
#include "records/规则.h"
#include "services/音色选择.h"
#include "ui/闯关流程.h"

std::vector<测试面板::键判定> 音感测试::判定表() const {
    std::vector<键判定> 表;
    for (int k = 1; k <= 规则::琴键数; ++k)
        表.push_back({std::to_string(k), 含(当前关卡音色, k), 含(玩家点击琴键, k)});
    return 表;
}

// The verdict on the staff too: the keys played as a chord, the picks beside it where they differ.
void 音感测试::判定后(const 答卷& 答) {
    auto 音高 = [](const std::vector<int>& 键) {
        std::vector<int> 音;
        for (int k : 键)
            音.push_back(规则::琴键音高(k));
        return 音;
    };
    显示谱({音高(当前关卡音色), 记谱::排法::同时, {}, 音高(玩家点击琴键)});
    测试面板::判定后(答);
}

// For the log: the keys as bits, in the timbre they sounded in.
作答 音感测试::作答之于(const 答卷& 答) const {
    作答 a = 测试面板::作答之于(答);
    a.测试 = 测试种类::音感;
    a.音色 = 当前音色名();
    for (int k = 1; k <= 规则::琴键数; ++k) {
        if (含(当前关卡音色, k)) a.播放 |= 琴键位(k);
        if (含(玩家点击琴键, k)) a.回答 |= 琴键位(k);
    }
    return a;
}

int 音感测试::已得分() const {
    return 玩家()->闯关().音感分数();
}

void 音感测试::记下通过() {
    玩家()->闯关().音感测试最高成绩 = 当前关卡;
}

// The rhythm test of the run follows (level 10 passed or a failure confirmed).
void 音感测试::测试完成(bool 通过) {
    if (auto* 流程 = 闯关流程::当前())
        流程->音感测试完成(*this, 通过);
    else
        隐藏自己();
}

void 音感测试::看广告后(std::function<void()> 奖励) {
    看完广告后(*this, std::move(奖励), "音感测试::复活");
}

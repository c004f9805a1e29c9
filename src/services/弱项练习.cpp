// Practice weights and draws (see 弱项练习.h).
#include "services/弱项练习.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace 弱项练习 {

namespace {

// One item's weight: its error rate, its share in confusions, and its review state.
double 项权重(const 项统计& s, double 混淆份, const 复习项* 复习, int64_t 现在) {
    // Ranges from 1 to 10, since the error rate and 混淆份 each lie in 0 to 1. With 6 right and 2
    // wrong and a share of 0.5 it is 1 + 6 * 0.25 + 3 * 0.5 = 4. An item with no answers takes an
    // error rate of 0, so it isn't favoured for being unknown.
    double w = 1 + 6 * (s.对() + s.错() ? 1 - s.正确率() : 0) + 3 * 混淆份;
    if (!复习) return w;
    // Checked before the box: the 4 above becomes 1 while the review is not due, and 12 when it is
    // due in box 0.
    if (!复习计划::到期(*复习, 现在)) return w * 0.25;  // learned lately: not yet
    return 复习->盒 == 0 ? w * 3 : w;
}

template <size_t N>
std::vector<int> 抽(const std::array<double, N>& 权, int 首, int 个数, std::mt19937& rng) {
    std::vector<int> 候选;
    std::vector<double> 重;
    for (int i = 首; i < static_cast<int>(N); ++i) {
        候选.push_back(i);
        重.push_back(权[static_cast<size_t>(i)]);
    }
    std::vector<int> 出;
    for (int n = 0; n < 个数 && !候选.empty(); ++n) {
        // Rebuilt each round because the weights are relative to what is left: of 1, 1, 2 the last
        // has a chance of 1/2, and once it is gone the others have 1/2 each. Both vectors lose the
        // same index, so they stay aligned.
        std::discrete_distribution<size_t> d(重.begin(), 重.end());
        size_t i = d(rng);
        出.push_back(候选[i]);
        候选.erase(候选.begin() + static_cast<long>(i));
        重.erase(重.begin() + static_cast<long>(i));
    }
    std::sort(出.begin(), 出.end());
    return 出;
}

}  // namespace

权重 算权重(const 弱项统计& s, const std::map<int, 复习项>& 音感表,
            const std::map<int, 复习项>& 节奏表, int64_t 现在) {
    权重 w;
    w.琴键.fill(1);
    w.琴键[0] = 0;
    w.节拍.fill(1);
    const bool 音感够 = s.作答数(测试种类::音感) >= 最少作答;
    const bool 节奏够 = s.作答数(测试种类::节奏感) >= 最少作答;
    // Set only when both tests are short of answers; a single short test just keeps its weights of
    // 1.
    w.均匀 = !音感够 && !节奏够;
    if (音感够) {
        // A key's share in the confusions, on both sides of each pair: its partners come along.
        std::array<double, 26> 混淆{};
        double 最多 = 0;
        for (const auto& c : s.混淆)
            for (int k : {c.播放键, c.选中键})
                if (k >= 1 && k <= 25) 混淆[static_cast<size_t>(k)] += static_cast<double>(c.次数);
        // Scales the counts by the largest: pairs 3-4 six times and 4-5 twice give keys 3, 4, 5
        // the counts 6, 8, 2 and the shares 0.75, 1, 0.25.
        for (double x : 混淆)
            最多 = std::max(最多, x);
        for (int k = 1; k <= 25; ++k) {
            auto it = 音感表.find(k);
            w.琴键[static_cast<size_t>(k)] =
                项权重(s.琴键[static_cast<size_t>(k)], 最多 > 0 ? 混淆[size_t(k)] / 最多 : 0,
                       it == 音感表.end() ? nullptr : &it->second, 现在);
        }
    }
    if (节奏够)
        for (int i = 0; i < 节拍项数; ++i) {
            auto it = 节奏表.find(i);
            w.节拍[static_cast<size_t>(i)] =
                项权重(s.节拍[static_cast<size_t>(i)], 0,
                       it == 节奏表.end() ? nullptr : &it->second, 现在);
        }
    return w;
}

std::vector<int> 抽琴键(const 权重& w, int 个数, std::mt19937& rng) {
    return 抽(w.琴键, 1, 个数, rng);
}

std::map<std::string, std::vector<int>> 抽节拍(const 权重& w, int 个数, std::mt19937& rng) {
    std::map<std::string, std::vector<int>> 型{{"clap", {}}, {"hat", {}}, {"kick", {}}};
    // Undoes drum*16 + beat-1: item 18 is drum 1, beat 3.
    for (int i : 抽(w.节拍, 0, 个数, rng))
        型[鼓名(i / 16)].push_back(i % 16 + 1);
    return 型;
}

练习权重 算练习权重(const 练习统计& s) {
    练习权重 w;
    w.项.fill(1);
    w.项[0] = 0;
    w.均匀 = s.作答数() < 最少作答;
    if (w.均匀) return w;
    std::array<double, 65> 混淆{};
    double 最多 = 0;
    for (const auto& c : s.混淆)
        for (int k : {c.播放键, c.选中键})
            if (k >= 1 && k <= 64) 混淆[static_cast<size_t>(k)] += static_cast<double>(c.次数);
    for (double x : 混淆)
        最多 = std::max(最多, x);
    for (size_t k = 1; k < w.项.size(); ++k)
        w.项[k] = 项权重(s.项[k], 最多 > 0 ? 混淆[k] / 最多 : 0, nullptr, 0);
    return w;
}

练习::题目 出练习题(练习种类 种类, int 关卡, const 练习权重& w, const 练习::抽数& 抽) {
    const std::vector<int> 选项 = 练习::内容(种类, 关卡).选项;
    std::vector<int> 重;  // in thousandths, drawn through the generator's own numbers
    int 总 = 0;
    for (int o : 选项) {
        const int k = 练习::记录项(种类, o);
        const double x = k >= 1 && k <= 64 ? w.项[static_cast<size_t>(k)] : 0;
        重.push_back(static_cast<int>(std::lround(x * 1000)));
        总 += 重.back();
    }
    练习::题目 题 = 练习::出题(种类, 关卡, 抽);
    if (总 <= 0) return 题;
    // 落 must stay below 总 for the walk to end inside 重. With 1000, 2500, 4000 a draw of 3200
    // leaves 2200 after the first and stops at the second. An option of weight 0 is stepped over.
    int 落 = 抽(0, 总 - 1);
    size_t i = 0;
    while (落 >= 重[i])
        落 -= 重[i++];
    const int 要 = 选项[i];
    // Starts at 1 because one question is already made; the last one made is returned unchecked.
    for (int n = 1; n < 最多试; ++n) {
        if (std::find(题.答案.begin(), 题.答案.end(), 要) != 题.答案.end()) break;
        题 = 练习::出题(种类, 关卡, 抽);
    }
    return 题;
}

测试种类 该练(const 弱项统计& s) {
    if (s.作答数(测试种类::节奏感) < 最少作答) return 测试种类::音感;
    if (s.作答数(测试种类::音感) < 最少作答) return 测试种类::节奏感;
    // Counts are summed before the rates are compared, so items answered often count for more.
    项统计 音, 节;
    for (int k = 1; k <= 25; ++k)
        音 += s.琴键[static_cast<size_t>(k)];
    for (const auto& x : s.节拍)
        节 += x;
    return 节.正确率() < 音.正确率() ? 测试种类::节奏感 : 测试种类::音感;
}

}  // namespace 弱项练习

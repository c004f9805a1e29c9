// The notes of an exercise's verdict for a staff: the right answer as it sounded, and the
// player's answer built on the same lowest note, tonic or key, each written as it is named
// (see 练习题.h).
#include <algorithm>

#include "services/练习题.h"
#include "services/练习题_内部.h"

namespace 练习 {

namespace {
// The player's answer item that is not an inversion (the first), or -1 when none was given.
int 首选(const std::vector<int>& 选择) {
    for (int v : 选择)
        if (v < 转位项) return v;
    return -1;
}

int 转位之于(const std::vector<int>& 选择) {
    for (int v : 选择)
        if (v >= 转位项) return v - 转位项;
    return -1;
}

int 最低(const 题目& 题) {
    return 题.音.empty() ? 60 : *std::min_element(题.音.begin(), 题.音.end());
}

// In the order they sounded (a descending line reversed), unless they sounded together.
template <class T>
std::vector<T> 按奏法(std::vector<T> 音, 奏法 方式) {
    if (方式 == 奏法::下行) std::reverse(音.begin(), 音.end());
    return 音;
}

// Each note by its degree in the major key on 主音.
std::vector<记谱::拼法> 调内(int 主音, const std::vector<int>& 音) {
    std::vector<记谱::拼法> 拼;
    for (int n : 音)
        拼.push_back(调内拼写(主音, n));
    return 拼;
}
}  // namespace

谱面 音程谱面(const 题目& 题, const std::vector<int>& 选择) {
    谱面 谱;
    谱.同时 = 题.方式 == 奏法::同时;
    谱.正确 = 按奏法(题.音, 题.方式);
    if (题.音.size() != 2 || 题.答案.empty()) return 谱;
    const std::vector<记谱::拼法> 对 = 音程拼写(题.音[0], 题.答案[0]);
    谱.正确拼 = 按奏法(对, 题.方式);
    const int 度 = 首选(选择);
    if (度 < 0) return 谱;
    // A descending interval is heard from its top note: the player's answer keeps it, written
    // as the right answer writes it where it can.
    const int 低 = 最低(题);
    if (题.方式 == 奏法::下行) {
        谱.玩家 = {题.音.back(), 题.音.back() - 度};
        谱.玩家拼 = 音程拼写(题.音.back(), -度, 记谱::音级(对[1]));
    } else {
        谱.玩家 = {低, 低 + 度};
        谱.玩家拼 = 音程拼写(低, 度, 记谱::音级(对[0]));
    }
    return 谱;
}

谱面 和弦谱面(const 题目& 题, const std::vector<int>& 选择) {
    谱面 谱;
    谱.同时 = 题.方式 == 奏法::同时;
    谱.正确 = 题.音;
    if (!题.答案.empty()) {
        const int 转 = 题.答案.size() > 1 ? 题.答案[1] - 转位项 : 0;
        谱.正确拼 = 和弦拼写(最低(题), 题.答案[0], 转);
    }
    const int 质 = 首选(选择);
    if (质 < 0) return 谱;
    const int 转 = std::max(0, 转位之于(选择));
    for (int d : 和弦音程(质, 转))
        谱.玩家.push_back(最低(题) + d);
    谱.玩家拼 = 和弦拼写(最低(题), 质, 转);
    return 谱;
}

谱面 音阶谱面(const 题目& 题, const std::vector<int>& 选择) {
    谱面 谱;
    谱.主音 = 题.主音;
    谱.正确 = 按奏法(题.音, 题.方式);
    int 主音级 = -1;
    if (!题.答案.empty()) {
        const std::vector<记谱::拼法> 对 = 音阶拼写(题.主音, 题.答案[0]);
        主音级 = 记谱::音级(对.front());
        谱.正确拼 = 按奏法(对, 题.方式);
    }
    const int 阶 = 首选(选择);
    if (阶 < 0) return 谱;
    std::vector<int> 音;
    for (int d : 音阶音程(阶))
        音.push_back(题.主音 + d);
    谱.玩家 = 按奏法(音, 题.方式);
    谱.玩家拼 = 按奏法(音阶拼写(题.主音, 阶, 主音级), 题.方式);
    return 谱;
}

// Each named degree in the octave of the note it names.
谱面 音级谱面(const 题目& 题, const std::vector<int>& 选择) {
    谱面 谱;
    谱.主音 = 题.主音;
    谱.正确 = 题.音;
    for (size_t i = 0; i < 选择.size() && i < 题.音.size(); ++i) {
        const int 距 = 题.音[i] - 题.主音;
        const int 八度 = 距 >= 0 ? 距 / 12 : -((-距 + 11) / 12);
        谱.玩家.push_back(题.主音 + 12 * 八度 + 选择[i]);
    }
    谱.正确拼 = 调内(题.主音, 谱.正确);
    谱.玩家拼 = 调内(题.主音, 谱.玩家);
    return 谱;
}

谱面 听写谱面(const 题目& 题, const std::vector<int>& 选择) {
    return {题.音, 选择, 题.主音, false, 调内(题.主音, 题.音), 调内(题.主音, 选择)};
}

谱面 谱面之于(const 题目& 题, const std::vector<int>& 选择) {
    switch (题.种类) {
        case 练习种类::音程:
            return 音程谱面(题, 选择);
        case 练习种类::和弦:
            return 和弦谱面(题, 选择);
        case 练习种类::音阶:
            return 音阶谱面(题, 选择);
        case 练习种类::音级:
            return 音级谱面(题, 选择);
        case 练习种类::听写:
            return 听写谱面(题, 选择);
    }
    return {};
}

}  // namespace 练习

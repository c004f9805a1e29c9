// The exercises in a major key: scale degrees (a cadence I-IV-V-I, then the notes to name) and
// melodic dictation (the tonic chord, then a melody to play back).
#include <algorithm>

#include "services/练习题_内部.h"

namespace 练习 {

namespace {
constexpr int 大调[7] = {0, 2, 4, 5, 7, 9, 11};

bool 调内(int 半音) {
    const int d = ((半音 % 12) + 12) % 12;
    return std::find(std::begin(大调), std::end(大调), d) != std::end(大调);
}

// The note of diatonic position p (0 the tonic, 7 the octave above, -1 the seventh below).
int 级音(int 主音, int p) {
    const int 八度 = p >= 0 ? p / 7 : -((-p + 6) / 7);
    return 主音 + 12 * 八度 + 大调[p - 7 * 八度];
}

// The cadence, close voicing around the tonic: I, IV (6/4), V (6), I.
std::vector<std::vector<int>> 终止式(int t) {
    return {{t, t + 4, t + 7}, {t, t + 5, t + 9}, {t - 1, t + 2, t + 7}, {t, t + 4, t + 7}};
}
constexpr int 音级最低主音 = 最低音 + 1, 音级最高主音 = 最高音 - 11;
constexpr int 听写最低主音 = 最低音, 听写最高主音 = 最高音 - 9;
}  // namespace

// Scale degrees in semitones above the tonic: do mi sol, then the major scale, then te and fi,
// then all twelve; two and three notes from level 5.
关卡内容 音级关卡(int 关) {
    关卡内容 c;
    const std::vector<int> 三和弦{0, 4, 7}, 五音{0, 2, 4, 5, 7}, 七音{0, 2, 4, 5, 7, 9, 11};
    switch (关) {
        case 1:
            c.选项 = 三和弦;
            break;
        case 2:
            c.选项 = 五音;
            break;
        case 3:
        case 4:
        case 6:
        case 7:
            c.选项 = 七音;
            break;
        case 5:
            c.选项 = 三和弦;
            break;
        case 8:
            c.选项 = {0, 2, 4, 5, 6, 7, 9, 10, 11};
            break;
        default:
            for (int d = 0; d < 12; ++d)
                c.选项.push_back(d);
    }
    static const int 音数[关卡数] = {1, 1, 1, 1, 2, 2, 3, 1, 1, 2};
    c.音数 = 音数[关 - 1];
    c.跨八度 = 关 == 4 || 关 >= 6;
    return c;
}

题目 音级题(int 关, const 抽数& 抽) {
    关卡内容 c = 音级关卡(关);
    题目 题;
    题.主音 = 抽(音级最低主音, 音级最高主音);
    题.步 = 终止式(题.主音);
    题.步.emplace_back();  // a beat's rest before the question
    题.前奏步数 = static_cast<int>(题.步.size());
    for (int i = 0; i < c.音数; ++i) {
        const int d = c.选项[static_cast<size_t>(抽(0, static_cast<int>(c.选项.size()) - 1))];
        int n = 题.主音 + d;
        if (c.跨八度) {
            std::vector<int> 可选;
            for (int o = -1; o <= 1; ++o)
                if (n + 12 * o >= 最低音 && n + 12 * o <= 最高音) 可选.push_back(n + 12 * o);
            n = 可选[static_cast<size_t>(抽(0, static_cast<int>(可选.size()) - 1))];
        }
        题.答案.push_back(d);
        题.音.push_back(n);
        题.步.push_back({n});
    }
    题.选项 = c.选项;
    return 题;
}

// Dictation: 3 notes moving by step at level 1, up to 8 notes with leaps up to an octave; one
// chromatic note at level 9, two at level 10.
关卡内容 听写关卡(int 关) {
    关卡内容 c;
    static const int 音数[关卡数] = {3, 4, 5, 5, 6, 6, 7, 8, 8, 8};
    static const int 级进[关卡数] = {1, 1, 1, 2, 4, 4, 7, 7, 7, 7};
    c.音数 = 音数[关 - 1];
    c.最大级进 = 级进[关 - 1];
    c.变化音 = 关 == 9 ? 1 : 关 == 10 ? 2 : 0;
    for (int n = 最低音; n <= 最高音; ++n)
        c.选项.push_back(n);
    return c;
}

题目 听写题(int 关, const 抽数& 抽) {
    关卡内容 c = 听写关卡(关);
    题目 题;
    题.主音 = 抽(听写最低主音, 听写最高主音);
    const int t = 题.主音;
    题.步 = {{t, t + 4, t + 7}, {}};
    题.前奏步数 = 2;
    // A walk over the scale's positions from do, mi or sol; a move that leaves the keys is
    // drawn again (a move of one step always fits somewhere: the keys span two octaves).
    int p = std::vector<int>{0, 2, 4}[static_cast<size_t>(抽(0, 2))];
    题.音.push_back(级音(t, p));
    while (static_cast<int>(题.音.size()) < c.音数) {
        const int 步 = 抽(1, c.最大级进) * (抽(0, 1) ? 1 : -1);
        const int n = 级音(t, p + 步);
        if (n < 最低音 || n > 最高音) continue;
        p += 步;
        题.音.push_back(n);
    }
    // Chromatic notes: a semitone off a note of the melody (not the first), to a note outside
    // the key, never next to another altered note.
    std::vector<int> 改过;
    while (static_cast<int>(改过.size()) < c.变化音) {
        const int i = 抽(1, c.音数 - 1);
        const bool 挨着 =
            std::any_of(改过.begin(), 改过.end(), [&](int j) { return std::abs(i - j) <= 1; });
        if (挨着) continue;
        std::vector<int> 可改;
        for (int d : {-1, 1}) {
            const int n = 题.音[static_cast<size_t>(i)] + d;
            if (n >= 最低音 && n <= 最高音 && !调内(n - t)) 可改.push_back(n);
        }
        if (可改.empty()) continue;
        题.音[static_cast<size_t>(i)] =
            可改[static_cast<size_t>(抽(0, static_cast<int>(可改.size()) - 1))];
        改过.push_back(i);
    }
    for (int n : 题.音)
        题.步.push_back({n});
    题.答案 = 题.音;
    题.选项 = c.选项;
    return 题;
}

}  // namespace 练习

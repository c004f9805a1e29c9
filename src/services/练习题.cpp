// The exercises' levels and the draw of their questions: intervals, chords and scales here, the
// exercises in a key (scale degrees, dictation) in 练习题_调内.cpp.
#include "services/练习题.h"

#include <algorithm>

#include "services/练习题_内部.h"
#include "services/语言.h"

namespace 练习 {

namespace {
using enum 奏法;

// The interval levels: which intervals (in semitones) and how they sound.
关卡内容 音程关卡(int 关) {
    关卡内容 c;
    static const std::vector<int> 表[关卡数] = {
        {4, 7},
        {4, 7, 12},
        {3, 4, 7, 12},
        {3, 4, 5, 7, 12},
        {2, 3, 4, 5, 7, 9, 12},
        {1, 2, 3, 4, 5, 7, 8, 9, 12},
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
    };
    // Levels count from 1 and the table from 0. 内容 and 出题 clamp the level first, which keeps this
    // index in range.
    c.选项 = 表[关 - 1];
    if (关 <= 3)
        c.方式 = {上行};
    else if (关 <= 7)
        c.方式 = {上行, 下行};
    else
        c.方式 = {上行, 下行, 同时};
    return c;
}

// Chord qualities: 0 大三 1 小三 2 减三 3 增三, 4 属七 5 大七 6 小七 7 半减七 8 减七.
关卡内容 和弦关卡(int 关) {
    关卡内容 c;
    static const std::vector<int> 表[关卡数] = {
        {0, 1},
        {0, 1},
        {0, 1, 2},
        {0, 1, 2, 3},
        {0, 1, 2, 3, 4},
        {0, 1, 2, 3, 4, 5, 6},
        {0, 1, 2, 3, 4, 5, 6, 7, 8},
        {0, 1, 2, 3},
        {0, 1, 2, 3, 4, 5, 6},
        {0, 1, 2, 3, 4, 5, 6, 7, 8},
    };
    c.选项 = 表[关 - 1];
    // Levels 1 and 2 hold the same two qualities; what level 2 adds is the chord played note by
    // note.
    c.方式 = 关 == 1 ? std::vector<奏法>{同时} : std::vector<奏法>{同时, 上行};
    c.转位 = 关 >= 8;
    // The inversion items offered follow the largest chord of the level: level 8 has triads only
    // and gets 20 to 22, levels 9 and 10 have sevenths and get 20 to 23.
    if (c.转位) {
        const bool 有七 = std::any_of(c.选项.begin(), c.选项.end(), [](int q) { return q >= 4; });
        for (int i = 0; i < (有七 ? 4 : 3); ++i)
            c.选项.push_back(转位项 + i);
    }
    return c;
}

// Scales: 0 大调 1 自然小调 2 和声小调 3 旋律小调 4 多利亚 5 弗里几亚 6 利底亚 7 混合利底亚
// 8 洛克里亚 9 大调五声 10 小调五声. Each level adds one (two at level 4); level 10 adds descent.
关卡内容 音阶关卡(int 关) {
    关卡内容 c;
    static const int 加入[] = {0, 1, 2, 3, 9, 10, 7, 4, 6, 5, 8};
    // Each count is how many entries of 加入 are taken from its front, so the order there is the
    // order of teaching: level 4 takes six, {0, 1, 2, 3, 9, 10}.
    static const int 个数[关卡数] = {2, 3, 4, 6, 7, 8, 9, 10, 11, 11};
    c.选项.assign(std::begin(加入), std::begin(加入) + 个数[关 - 1]);
    c.方式 = 关 == 关卡数 ? std::vector<奏法>{上行, 下行} : std::vector<奏法>{上行};
    return c;
}

// The list must not be empty. Both bounds of a draw are included, hence size - 1.
int 任选(const std::vector<int>& v, const 抽数& 抽) {
    return v[static_cast<size_t>(抽(0, static_cast<int>(v.size()) - 1))];
}

奏法 任选(const std::vector<奏法>& v, const 抽数& 抽) {
    return v[static_cast<size_t>(抽(0, static_cast<int>(v.size()) - 1))];
}

// Notes played one a beat, or all on one beat.
void 排步(题目& 题) {
    题.步.clear();
    if (题.方式 == 同时) {
        题.步.push_back(题.音);
        return;
    }
    // Only a copy is reversed: 题.音 stays lowest first for a descending question too, and the order
    // heard is in 题.步.
    std::vector<int> 序 = 题.音;
    if (题.方式 == 下行) std::reverse(序.begin(), 序.end());
    for (int n : 序)
        题.步.push_back({n});
}

题目 音程题(int 关, const 抽数& 抽) {
    关卡内容 c = 音程关卡(关);
    题目 题;
    const int 度 = 任选(c.选项, 抽);
    题.方式 = 任选(c.方式, 抽);
    // The upper bound leaves room for the top note: with 16 semitones the low note is drawn from
    // 53 to 61. The interval must therefore be drawn first.
    const int 低 = 抽(最低音, 最高音 - 度);
    题.音 = {低, 低 + 度};
    题.答案 = {度};
    题.选项 = c.选项;
    排步(题);
    return 题;
}

题目 和弦题(int 关, const 抽数& 抽) {
    关卡内容 c = 和弦关卡(关);
    题目 题;
    std::vector<int> 质们;
    // The level's items mix qualities with inversions (20 and up); only the qualities may be drawn
    // as the chord.
    for (int q : c.选项)
        if (q < 转位项) 质们.push_back(q);
    const int 质 = 任选(质们, 抽);
    int 转 = 0;
    // Qualities 3 and 8 skip this draw and keep 转 at 0, so their answer still names root position.
    // Triads draw 0 to 2, sevenths 0 to 3.
    if (c.转位 && 质 != 3 && 质 != 8) 转 = 抽(0, 质 >= 4 ? 3 : 2);
    题.方式 = 任选(c.方式, 抽);
    const std::vector<int> 距 = 和弦音程(质, 转);
    const int 低 = 抽(最低音, 最高音 - 距.back());
    for (int d : 距)
        题.音.push_back(低 + d);
    题.答案 = {质};
    if (c.转位) 题.答案.push_back(转位项 + 转);
    题.选项 = c.选项;
    排步(题);
    return 题;
}

题目 音阶题(int 关, const 抽数& 抽) {
    关卡内容 c = 音阶关卡(关);
    题目 题;
    const int 阶 = 任选(c.选项, 抽);
    题.方式 = 任选(c.方式, 抽);
    // The scales in 音阶音程 all end on 12, so a tonic up to 65 keeps the octave on the keys.
    题.主音 = 抽(最低音, 最高音 - 12);
    for (int d : 音阶音程(阶))
        题.音.push_back(题.主音 + d);
    题.答案 = {阶};
    题.选项 = c.选项;
    排步(题);
    return 题;
}
}  // namespace

std::vector<int> 和弦音程(int 质, int 转) {
    static const std::vector<int> 原位[和弦质数] = {
        {0, 4, 7},     {0, 3, 7},     {0, 3, 6},     {0, 4, 8},    {0, 4, 7, 10},
        {0, 4, 7, 11}, {0, 3, 7, 10}, {0, 3, 6, 10}, {0, 3, 6, 9},
    };
    std::vector<int> v = 原位[std::clamp(质, 0, 和弦质数 - 1)];
    // The limit depends on the chord's size: inversion 3 of a triad becomes 2.
    转 = std::clamp(转, 0, static_cast<int>(v.size()) - 1);
    // Each turn lifts the lowest note an octave, then the list is measured from its new bass.
    // Quality 0 in inversion 1: {0, 4, 7} becomes {4, 7, 12}, then {0, 3, 8}.
    for (int i = 0; i < 转; ++i) {
        v.push_back(v.front() + 12);
        v.erase(v.begin());
    }
    const int 底 = v.front();
    for (int& d : v)
        d -= 底;
    return v;
}

std::vector<int> 音阶音程(int 阶) {
    static const std::vector<int> 表[音阶数] = {
        {0, 2, 4, 5, 7, 9, 11, 12}, {0, 2, 3, 5, 7, 8, 10, 12}, {0, 2, 3, 5, 7, 8, 11, 12},
        {0, 2, 3, 5, 7, 9, 11, 12}, {0, 2, 3, 5, 7, 9, 10, 12}, {0, 1, 3, 5, 7, 8, 10, 12},
        {0, 2, 4, 6, 7, 9, 11, 12}, {0, 2, 4, 5, 7, 9, 10, 12}, {0, 1, 3, 5, 6, 8, 10, 12},
        {0, 2, 4, 7, 9, 12},        {0, 3, 5, 7, 10, 12},
    };
    return 表[std::clamp(阶, 0, 音阶数 - 1)];
}

关卡内容 内容(练习种类 种类, int 关卡) {
    const int 关 = std::clamp(关卡, 1, 关卡数);
    switch (种类) {
        case 练习种类::音程:
            return 音程关卡(关);
        case 练习种类::和弦:
            return 和弦关卡(关);
        case 练习种类::音阶:
            return 音阶关卡(关);
        case 练习种类::音级:
            return 音级关卡(关);
        case 练习种类::听写:
            return 听写关卡(关);
    }
    return {};
}

题目 出题(练习种类 种类, int 关卡, const 抽数& 抽) {
    const int 关 = std::clamp(关卡, 1, 关卡数);
    题目 题;
    switch (种类) {
        case 练习种类::音程:
            题 = 音程题(关, 抽);
            break;
        case 练习种类::和弦:
            题 = 和弦题(关, 抽);
            break;
        case 练习种类::音阶:
            题 = 音阶题(关, 抽);
            break;
        case 练习种类::音级:
            题 = 音级题(关, 抽);
            break;
        case 练习种类::听写:
            题 = 听写题(关, 抽);
            break;
    }
    // Set after the draw, because the assignments above replace the whole question. The level
    // stored is the clamped one.
    题.种类 = 种类;
    题.关卡 = 关;
    return 题;
}

// 练习进度::偏好键 builds its preference key from this text, so rewording a name would leave progress
// saved under the old one unread.
const char* 名称(练习种类 种类) {
    switch (种类) {
        case 练习种类::音程:
            return N_("音程");
        case 练习种类::和弦:
            return N_("和弦");
        case 练习种类::音阶:
            return N_("音阶");
        case 练习种类::音级:
            return N_("调内音级");
        case 练习种类::听写:
            return N_("旋律听写");
    }
    return "";
}

const char* 英文名(练习种类 种类) {
    switch (种类) {
        case 练习种类::音程:
            return "interval";
        case 练习种类::和弦:
            return "chord";
        case 练习种类::音阶:
            return "scale";
        case 练习种类::音级:
            return "degree";
        case 练习种类::听写:
            return "dictation";
    }
    return "";
}

std::string 项名(练习种类 种类, int 项) {
    static const char* 音程名[] = {
        N_("纯一度"), N_("小二度"), N_("大二度"), N_("小三度"), N_("大三度"), N_("纯四度"),
        N_("增四度"), N_("纯五度"), N_("小六度"), N_("大六度"), N_("小七度"), N_("大七度"),
        N_("纯八度"), N_("小九度"), N_("大九度"), N_("小十度"), N_("大十度")};
    static const char* 和弦名[] = {N_("大三和弦"), N_("小三和弦"),   N_("减三和弦"),
                                   N_("增三和弦"), N_("属七和弦"),   N_("大七和弦"),
                                   N_("小七和弦"), N_("半减七和弦"), N_("减七和弦")};
    static const char* 转位名[] = {N_("原位"), N_("第一转位"), N_("第二转位"), N_("第三转位")};
    static const char* 音阶名[] = {N_("大调"),     N_("自然小调"), N_("和声小调"), N_("旋律小调"),
                                   N_("多利亚"),   N_("弗里几亚"), N_("利底亚"),   N_("混合利底亚"),
                                   N_("洛克里亚"), N_("大调五声"), N_("小调五声")};
    static const char* 音级名[] = {"do (1)",  "ra (♭2)", "re (2)",  "me (♭3)", "mi (3)",  "fa (4)",
                                   "fi (♯4)", "sol (5)", "le (♭6)", "la (6)",  "te (♭7)", "ti (7)"};
    // A number outside the table gives an empty string, which 项之于记录 relies on to recognise numbers
    // that are no item.
    auto 取 = [&](const char* const* 表, int n, int i) -> std::string {
        return i >= 0 && i < n ? 表[i] : std::string();
    };
    switch (种类) {
        case 练习种类::音程:
            return 取(音程名, 17, 项);
        case 练习种类::和弦:
            // Items 9 to 19 are neither quality nor inversion; they go to the quality table and
            // come back empty.
            return 项 >= 转位项 ? 取(转位名, 4, 项 - 转位项) : 取(和弦名, 和弦质数, 项);
        case 练习种类::音阶:
            return 取(音阶名, 音阶数, 项);
        case 练习种类::音级:
            return 取(音级名, 12, 项);
        case 练习种类::听写:
            return 音符名(项);
    }
    return {};
}

// Intervals keep their number because the smallest asked is 1. The others are shifted so that they
// start at 1: dictation 53 becomes 1 and 77 becomes 25, chord item 20 becomes 21. 项之于记录 undoes
// this, so the two must change together.
int 记录项(练习种类 种类, int 项) {
    switch (种类) {
        case 练习种类::音程:
            return 项;
        case 练习种类::听写:
            return 项 - 最低音 + 1;
        default:
            return 项 + 1;
    }
}

int 项之于记录(练习种类 种类, int 记录) {
    if (记录 < 1 || 记录 > 64) return -1;  // no answer item is numbered outside 1..64
    int 项 = 记录;
    // Dictation checks its range here because 音符名 names notes beyond the 25 keys as well, so an
    // empty name would not reject them.
    if (种类 == 练习种类::听写)
        return 记录 >= 1 && 记录 <= 最高音 - 最低音 + 1 ? 记录 + 最低音 - 1 : -1;
    if (种类 != 练习种类::音程) 项 = 记录 - 1;
    // For chords, record 9 gives item 8, while record 10 gives item 9, which has no name, and so
    // returns -1.
    return 项名(种类, 项).empty() ? -1 : 项;
}

std::string 音符名(int midi) {
    if (midi < 0) return {};
    return 记谱::音名(记谱::拼写(midi, std::nullopt));
}

}  // namespace 练习

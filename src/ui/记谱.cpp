// Spelling and engraving notes on a staff (see 记谱.h).
#include "ui/记谱.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <utility>

namespace 记谱 {

namespace {

// Horizontal measures, in staff spaces.
constexpr float 头宽 = 1.18f;    // a notehead
constexpr float 干偏 = 0.55f;    // from a notehead's centre to its stem
constexpr float 记号宽 = 1.05f;  // a column of accidentals
constexpr float 记号距 = 0.2f;   // between the accidentals and the noteheads
constexpr float 列距 = 1.4f;     // after a chord or a melody note
constexpr float 谱号中 = 1.9f;   // the clef's centre
constexpr float 首列 = 4.0f;     // where the first column may start
constexpr float 加线伸 = 0.32f;  // a ledger line beyond its noteheads
constexpr int 中线 = 4;          // the middle line, in steps
constexpr int 干长 = 7;          // a stem, in steps beyond its last notehead
constexpr int 记号高 = 6;        // accidentals closer than this (steps) take separate columns

int 底线(谱表 表) {
    return 表 == 谱表::高 ? 30 : 18;  // E4, G2
}

struct 音符 {
    int 音;
    拼法 拼;
    bool 错;
};

bool 不同(const 谱面& 面) {
    if (面.玩家.empty()) return false;
    if (面.排 == 排法::先后) return 面.玩家 != 面.音;
    auto a = 面.音, b = 面.玩家;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a != b;
}

// Whether two notes 半音 semitones apart, written 字距 letters apart, are spelled as that
// interval usually is (a third as a third, not a second; a tritone as a fourth or a fifth).
bool 常见跨度(int 半音, int 字距) {
    constexpr std::array<int, 12> 跨{0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6};
    int 余 = 半音 % 12, d = 字距 - 7 * (半音 / 12);
    return d == 跨[static_cast<size_t>(余)] || (余 == 6 && d == 4);
}

// Notes with no key: each black key as a sharp or a flat, whichever way puts fewest noteheads
// of a chord on one step, then spells most neighbours as their interval (C-Eb-G, a minor third
// as a third), then uses fewest flats.
std::vector<拼法> 无调拼写(const std::vector<int>& 音, bool 和弦) {
    std::vector<size_t> 黑;
    for (size_t i = 0; i < 音.size(); ++i)
        if (白键字母(模(音[i], 12)) < 0) 黑.push_back(i);
    std::vector<拼法> 拼, 最好;
    for (int n : 音)
        拼.push_back(拼写(n, std::nullopt));
    if (黑.size() > 12) return 拼;  // sharps: too many ways to weigh
    std::array<int, 3> 最好分{1 << 30, 0, 0};
    for (unsigned 选 = 0; 选 < (1u << 黑.size()); ++选) {
        std::array<int, 3> 分{0, 0, 0};
        for (size_t b = 0; b < 黑.size(); ++b) {
            bool 降 = (选 >> b & 1u) != 0;
            拼[黑[b]] = 降 ? 降号拼写(音[黑[b]]) : 拼写(音[黑[b]], std::nullopt);
            分[2] += 降 ? 1 : 0;
        }
        for (size_t i = 0; i + 1 < 拼.size(); ++i) {
            int 字距 = std::abs(音级(拼[i + 1]) - 音级(拼[i]));
            if (和弦 && 字距 == 0) ++分[0];
            if (!常见跨度(std::abs(音[i + 1] - 音[i]), 字距)) ++分[1];
        }
        if (最好.empty() || 分 < 最好分) {
            最好分 = 分;
            最好 = 拼;
        }
    }
    return 最好;
}

// The key that spells 音 best near a tonic: most distinct letters (a scale uses each once),
// then most of the notes in the key, then the tonic's own major key, then fewest accidentals.
调 合适调(const std::vector<int>& 音, 调 主调) {
    调 最好 = 主调;
    std::array<int, 4> 最好分{1 << 30, 0, 0, 0};
    for (int k = -7; k <= 7; ++k) {
        std::array<bool, 7> 用过{};
        int 字母数 = 0, 调内 = 0;
        for (int n : 音) {
            拼法 p = 拼写(n, 调{k});
            if (!用过[static_cast<size_t>(p.字母)]) ++字母数;
            用过[static_cast<size_t>(p.字母)] = true;
            for (int d = 0; d < 7; ++d)
                if (模(7 * k + 大调音程[static_cast<size_t>(d)], 12) == 模(n, 12)) ++调内;
        }
        std::array<int, 4> 分{-字母数, -调内, k == 主调.五度 ? 0 : 1, std::abs(k)};
        if (分 < 最好分) {
            最好分 = 分;
            最好 = 调{k};
        }
    }
    return 最好;
}

// Seven pitch classes from a tonic read as a scale: each a letter of its own, in order up from
// the tonic's (G harmonic minor: G A Bb C D Eb F#). None when that needs a double sharp or flat
// or the notes are not seven pitch classes.
std::optional<std::vector<拼法>> 音阶拼写(const std::vector<int>& 音, int 主音) {
    std::vector<int> 类;
    for (int n : 音)
        类.push_back(模(n - 主音, 12));
    std::sort(类.begin(), 类.end());
    类.erase(std::unique(类.begin(), 类.end()), 类.end());
    if (类.size() != 7 || 类.front() != 0) return std::nullopt;
    const int 首字母 = 拼写(主音, 调::主音(主音)).字母;
    std::vector<拼法> 拼;
    for (int n : 音) {
        auto 序 = std::find(类.begin(), 类.end(), 模(n - 主音, 12)) - 类.begin();
        int 字母 = (首字母 + static_cast<int>(序)) % 7;
        int 升降 = 模(n - 自然音[static_cast<size_t>(字母)] + 6, 12) - 6;
        if (std::abs(升降) > 1) return std::nullopt;
        拼.push_back(成拼法(n, 字母, 升降));
    }
    return 拼;
}

// A group's notes spelled, in the order given: by the key, the key that fits them near the
// tonic, or with no key as 无调拼写 weighs it.
std::vector<拼法> 拼写组(const std::vector<int>& 音, const 谱面& 面, bool 和弦) {
    std::optional<调> 用调 = 面.在调;
    if (!用调 && 面.主音 >= 0) {
        if (auto 阶 = 音阶拼写(音, 面.主音)) return *阶;
        用调 = 合适调(音, 调::主音(面.主音));
    }
    if (!用调) return 无调拼写(音, 和弦);
    std::vector<拼法> 拼;
    for (int n : 音)
        拼.push_back(拼写(n, 用调));
    return 拼;
}

// The notes of one group in columns: a melody note per column, or the chord in one.
std::vector<std::vector<音符>> 分列(const std::vector<int>& 音, const 谱面& 面, bool 玩家) {
    std::vector<std::vector<音符>> 列;
    auto 错了 = [&](size_t i, int n) {
        if (!玩家) return false;
        if (面.排 == 排法::先后) return i >= 面.音.size() || 面.音[i] != n;
        return std::find(面.音.begin(), 面.音.end(), n) == 面.音.end();
    };
    const std::vector<拼法>& 给定 = 玩家 ? 面.玩家拼 : 面.拼;
    const bool 有拼 = 给定.size() == 音.size();
    if (面.排 == 排法::先后) {
        std::vector<拼法> 拼 = 有拼 ? 给定 : 拼写组(音, 面, false);
        for (size_t i = 0; i < 音.size(); ++i)
            列.push_back({{音[i], 拼[i], 错了(i, 音[i])}});
        return 列;
    }
    std::vector<size_t> 序;
    for (size_t i = 0; i < 音.size(); ++i)
        序.push_back(i);
    std::stable_sort(序.begin(), 序.end(), [&](size_t a, size_t b) { return 音[a] < 音[b]; });
    序.erase(std::unique(序.begin(), 序.end(), [&](size_t a, size_t b) { return 音[a] == 音[b]; }),
             序.end());
    std::vector<int> 升序;
    for (size_t i : 序)
        升序.push_back(音[i]);
    std::vector<拼法> 拼;
    if (有拼)
        for (size_t i : 序)
            拼.push_back(给定[i]);
    else
        拼 = 拼写组(升序, 面, true);
    std::vector<音符> 和弦;
    for (size_t i = 0; i < 升序.size(); ++i)
        和弦.push_back({升序[i], 拼[i], 错了(i, 升序[i])});
    列.push_back(std::move(和弦));
    return 列;
}

struct 排者 {
    排版 版;
    float 游标 = 首列;
    int 列号 = 0;
    int 行 = 0;
    谱号 号 = 谱号::高音;  // this system's clef

    // Ends this system (its length and clef kept) and starts the next: x from its left end.
    void 换行() {
        版.行宽.push_back(游标 - 列距 / 2);
        版.行号.push_back(号);
        游标 = 首列;
        ++行;
    }

    谱表 表之于(int 级) const {
        if (号 == 谱号::大谱表) return 级 >= 28 ? 谱表::高 : 谱表::低;
        return 号 == 谱号::低音 ? 谱表::低 : 谱表::高;
    }

    // Which way the stem of one staff's part of a column goes (its noteheads ascending), and
    // each notehead's side: from the notehead end of the stem, every note takes the first side
    // (0 the usual one, 1 across the stem, 2 further out) with no note a step or less from it,
    // so a second's upper (stem up) or lower (stem down) note sits across the stem.
    static bool 定侧(std::vector<符头*>& 组) {
        if (组.empty()) return false;
        bool 向下 = 组.back()->位 - 中线 >= 中线 - 组.front()->位;
        std::vector<符头*> 序 = 组;
        if (向下) std::reverse(序.begin(), 序.end());
        for (size_t i = 0; i < 序.size(); ++i) {
            auto 占了 = [&](int 侧) {
                for (size_t j = 0; j < i; ++j)
                    if (序[j]->侧 == 侧 && std::abs(序[j]->位 - 序[i]->位) <= 1) return true;
                return false;
            };
            int 侧 = 0;
            while (占了(侧))
                ++侧;
            序[i]->侧 = 侧;
        }
        return 向下;
    }

    static int 侧数(const std::vector<符头*>& 组) {
        int n = 0;
        for (const 符头* h : 组)
            n = std::max(n, h->侧 + 1);
        return n;
    }

    // How wide the noteheads of a part with 侧数 sides are.
    static float 头区宽(int n) { return n <= 1 ? 头宽 : 头宽 * static_cast<float>(n) - 0.08f; }

    // Places one staff's part of a column from 起x: noteheads, stem and ledger lines.
    void 放(std::vector<符头*>& 组, bool 向下, float 起x) {
        if (组.empty()) return;
        int 低 = 组.front()->位, 高 = 组.back()->位, n = 侧数(组);
        // Stem up: side 0 left of the stem, the others to its right. Stem down: side 0 right
        // of it, the others to its left, the furthest at 起x.
        float 干x = !向下    ? 起x + 头宽 / 2 + 干偏
                    : n == 1 ? 起x + 头宽 / 2 - 干偏
                             : 起x + 头宽 / 2 + 干偏 + static_cast<float>(n - 2) * 头宽;
        for (符头* h : 组) {
            float 远 = static_cast<float>(std::max(h->侧 - 1, 0)) * 头宽;
            if (h->侧 == 0)
                h->x = 向下 ? 干x + 干偏 : 干x - 干偏;
            else
                h->x = 向下 ? 干x - 干偏 - 远 : 干x + 干偏 + 远;
        }
        符干 干;
        干.表 = 组.front()->表;
        干.x = 干x;
        干.起位 = 向下 ? 高 : 低;
        干.止位 = 向下 ? std::min(低 - 干长, 中线) : std::max(高 + 干长, 中线);
        干.错 = std::all_of(组.begin(), 组.end(), [](const 符头* h) { return h->错; });
        干.行 = 行;
        版.干.push_back(干);
        auto 加线 = [&](int 位, auto 够到) {
            float x0 = 1e9f, x1 = -1e9f;
            for (const 符头* h : 组)
                if (够到(h->位)) {
                    x0 = std::min(x0, h->x - 头宽 / 2 - 加线伸);
                    x1 = std::max(x1, h->x + 头宽 / 2 + 加线伸);
                }
            版.加线.push_back({干.表, 位, x0, x1, 行});
        };
        for (int 位 = 10; 位 <= 高; 位 += 2)
            加线(位, [位](int p) { return p >= 位; });
        for (int 位 = -2; 位 >= 低; 位 -= 2)
            加线(位, [位](int p) { return p <= 位; });
    }

    // Accidental columns of one staff's part, from the top down: each takes the first column
    // clear of the accidentals already there.
    static void 记号列(std::vector<符头*> 组, std::vector<int>& 列位) {
        std::vector<std::vector<int>> 占;
        std::sort(组.begin(), 组.end(), [](const 符头* a, const 符头* b) { return a->位 > b->位; });
        for (符头* h : 组) {
            if (h->变音 == 记号::无) continue;
            size_t k = 0;
            for (; k < 占.size(); ++k)
                if (std::all_of(占[k].begin(), 占[k].end(),
                                [&](int p) { return std::abs(p - h->位) >= 记号高; }))
                    break;
            if (k == 占.size()) 占.emplace_back();
            占[k].push_back(h->位);
            列位.push_back(static_cast<int>(k));
        }
    }

    // A group's columns; a new system before column 断 (a system starts natural too).
    void 组(const std::vector<std::vector<音符>>& 列, bool 玩家, size_t 断 = SIZE_MAX) {
        std::map<std::pair<int, int>, int> 现升降;  // by letter and octave; a bar starts natural
        for (size_t c = 0; c < 列.size(); ++c) {
            const auto& 音们 = 列[c];
            if (c == 断) {
                换行();
                现升降.clear();
            }
            size_t 首 = 版.头.size();
            for (const 音符& n : 音们) {
                符头 h;
                h.音 = n.音;
                h.拼 = n.拼;
                int 级 = 音级(n.拼);
                h.表 = 表之于(级);
                h.位 = 级 - 底线(h.表);
                h.加线 = h.位 < 0 ? -(-h.位 / 2) : h.位 > 8 ? (h.位 - 8) / 2 : 0;
                int& 现 = 现升降[{n.拼.字母, n.拼.八度}];
                if (n.拼.升降 != 现)
                    h.变音 = n.拼.升降 > 0 ? 记号::升 : n.拼.升降 < 0 ? 记号::降 : 记号::还原;
                现 = n.拼.升降;
                h.列 = 列号;
                h.玩家 = 玩家;
                h.错 = n.错;
                h.行 = 行;
                版.头.push_back(h);
            }
            std::vector<符头*> 高组, 低组;
            for (size_t i = 首; i < 版.头.size(); ++i)
                (版.头[i].表 == 谱表::高 ? 高组 : 低组).push_back(&版.头[i]);
            auto 按位 = [](const 符头* a, const 符头* b) {
                return a->位 != b->位 ? a->位 < b->位 : a->音 < b->音;
            };
            std::sort(高组.begin(), 高组.end(), 按位);
            std::sort(低组.begin(), 低组.end(), 按位);
            // Accidental columns first: they push the noteheads right.
            int 记号列数 = 0;
            std::vector<int> 高列, 低列;
            记号列(高组, 高列);
            记号列(低组, 低列);
            for (int k : 高列)
                记号列数 = std::max(记号列数, k + 1);
            for (int k : 低列)
                记号列数 = std::max(记号列数, k + 1);
            float 起x = 游标 + static_cast<float>(记号列数) * 记号宽 + (记号列数 ? 记号距 : 0);
            bool 高下 = 定侧(高组), 低下 = 定侧(低组);
            放(高组, 高下, 起x);
            放(低组, 低下, 起x);
            // Accidentals beside the leftmost notehead of the column.
            for (auto [组们, 列位] : {std::pair{&高组, &高列}, std::pair{&低组, &低列}}) {
                std::vector<符头*> 有记号;
                for (符头* h : *组们)
                    if (h->变音 != 记号::无) 有记号.push_back(h);
                std::sort(有记号.begin(), 有记号.end(),
                          [](const 符头* a, const 符头* b) { return a->位 > b->位; });
                for (size_t i = 0; i < 有记号.size(); ++i)
                    有记号[i]->记号x =
                        起x - 记号距 - 记号宽 / 2 - static_cast<float>((*列位)[i]) * 记号宽;
            }
            游标 = 起x + std::max(头区宽(侧数(高组)), 头区宽(侧数(低组))) + 列距;
            ++列号;
        }
    }
};

}  // namespace

谱号 选谱号(int 低, int 高) {
    if (低 >= 25) return 谱号::高音;  // G3: two ledger lines below the treble staff
    if (高 <= 31) return 谱号::低音;  // F4: two above the bass staff
    return 谱号::大谱表;
}

排版 排(const 谱面& 面, 分行 分) {
    排者 者;
    if (面.音.empty()) return 者.版;
    auto 正 = 分列(面.音, 面, false);
    decltype(正) 玩家;
    if (不同(面)) 玩家 = 分列(面.玩家, 面, true);
    auto 号于 = [](std::initializer_list<const decltype(正)*> 组们) {
        int 低 = 1000, 高 = -1000;
        for (const auto* 组 : 组们)
            for (const auto& 列 : *组)
                for (const 音符& n : 列) {
                    低 = std::min(低, 音级(n.拼));
                    高 = std::max(高, 音级(n.拼));
                }
        return 选谱号(低, 高);
    };
    // One clef for one line; on systems of their own each answer takes the clef of its notes.
    const bool 各行 = 分 != 分行::一行 && !玩家.empty();
    者.号 = 各行 ? 号于({&正}) : 号于({&正, &玩家});
    者.版.号 = 者.号;
    者.版.谱号x = 谱号中;
    // Halving a group: its first half's columns (a chord is one column, never halved).
    auto 半 = [&](size_t n) {
        return 分 == 分行::四行 || (分 == 分行::两行 && 玩家.empty()) ? (n + 1) / 2 : SIZE_MAX;
    };
    者.组(正, false, 半(正.size()));
    if (!玩家.empty()) {
        if (分 == 分行::一行) {
            者.版.小节线.push_back(者.游标 - 列距 / 2);
            者.游标 += 0.6f;
        } else {
            者.换行();
            者.号 = 号于({&玩家});
        }
        者.组(玩家, true, 半(玩家.size()));
    }
    者.版.行宽.push_back(者.游标 - 列距 / 2);
    者.版.行号.push_back(者.号);
    者.版.宽 = *std::max_element(者.版.行宽.begin(), 者.版.行宽.end());
    return 者.版;
}

std::string 文本(const 排版& 版) {
    const char* 号名 = 版.号 == 谱号::高音 ? "高音" : 版.号 == 谱号::低音 ? "低音" : "大谱表";
    std::string s = std::string("谱号 ") + 号名 + "\n";
    std::vector<const 符头*> 序;
    for (const 符头& h : 版.头)
        序.push_back(&h);
    std::stable_sort(序.begin(), 序.end(), [](const 符头* a, const 符头* b) {
        return a->列 != b->列 ? a->列 < b->列 : 音级(a->拼) < 音级(b->拼);
    });
    for (const 符头* h : 序) {
        const char* 变 = h->变音 == 记号::升     ? "升"
                         : h->变音 == 记号::降   ? "降"
                         : h->变音 == 记号::还原 ? "还原"
                                                 : "无";
        s += "列" + std::to_string(h->列) + (h->表 == 谱表::高 ? " 高 " : " 低 ") + 音名(h->拼) +
             " 位" + std::to_string(h->位) + " 加线" + std::to_string(h->加线) + " " + 变 +
             (h->错     ? " 错"
              : h->玩家 ? " 对"
                        : " 正") +
             (h->侧 == 1  ? " 偏"
              : h->侧 > 1 ? " 偏" + std::to_string(h->侧)
                          : "") +
             "\n";
    }
    return s;
}

}  // namespace 记谱

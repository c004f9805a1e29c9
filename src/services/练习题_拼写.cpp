// How the exercises write their answers' notes: an interval over as many letters as its name
// counts, a chord in thirds from its root, a scale a letter a degree, a note in a key by the
// degree it is (ra ♭2, fi ♯4 ...). Each is spelled from a reference note (the interval's first
// note, the chord's root, the tonic) in whichever plain way needs fewest double accidentals,
// then fewest accidentals.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

#include "services/练习题_内部.h"

namespace 练习 {

using 记谱::拼法;

namespace {

int 模(int a, int m) {
    return ((a % m) + m) % m;
}

// The letters an interval of n semitones spans by its name (增四度 over four letters: three
// steps), up to the major tenth.
int 音程字距(int 半音) {
    constexpr std::array<int, 12> 字距{0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6};
    const int a = std::abs(半音);
    const int d = 字距[static_cast<size_t>(a % 12)] + 7 * (a / 12);
    return 半音 < 0 ? -d : d;
}

// The letter a degree of a major key takes above the tonic's, as the degrees are named: ra ♭2,
// me ♭3, fi ♯4, le ♭6, te ♭7.
constexpr std::array<int, 12> 级字距{0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6};

// 音[i] written 字距[i] steps above the reference note's (below when negative). The reference
// is spelled plainly (a white key natural, a black key sharp or flat), taking the spelling
// with fewest double accidentals over the notes, then on step 首选级 when that is one of them,
// then fewest accidentals, then the one its own major key writes (Db rather than C#, F# rather
// than Gb).
std::vector<拼法> 按字距(int 参考, const std::vector<int>& 音, const std::vector<int>& 字距,
                         int 首选级 = -1) {
    const int 升级 = 记谱::音级(记谱::拼写(参考, std::nullopt));
    const int 降级 = 记谱::音级(记谱::降号拼写(参考));
    const int 调级 = 记谱::音级(记谱::拼写(参考, 记谱::调::主音(参考)));
    std::vector<拼法> 最好;
    std::array<int, 4> 最好分{INT_MAX, 0, 0, 0};
    for (int 级 : {升级, 降级}) {
        std::vector<拼法> 拼;
        std::array<int, 4> 分{0, 级 == 首选级 ? 0 : 1, 0, 级 == 调级 ? 0 : 1};
        for (size_t i = 0; i < 音.size(); ++i) {
            拼.push_back(记谱::记于级(音[i], 级 + 字距[i]));
            分[0] += std::max(0, std::abs(拼.back().升降) - 1);
            分[2] += std::abs(拼.back().升降);
        }
        if (分 < 最好分) {
            最好分 = 分;
            最好 = std::move(拼);
        }
    }
    return 最好;
}

}  // namespace

std::vector<拼法> 音程拼写(int 参考, int 度, int 参考级) {
    return 按字距(参考, {参考, 参考 + 度}, {0, 音程字距(度)}, 参考级);
}

std::vector<拼法> 和弦拼写(int 低, int 质, int 转) {
    const std::vector<int> 距 = 和弦音程(质, 转);
    const int n = static_cast<int>(距.size());
    转 = std::clamp(转, 0, n - 1);
    // Sorted note i is chord tone (i + 转) mod n, an octave up once past the top; tone t lies
    // 2t letters above the root in root position.
    const int 根 = (n - 转) % n, 根八度 = 转 > 0 ? 1 : 0;
    std::vector<int> 音, 字距;
    for (int i = 0; i < n; ++i) {
        音.push_back(低 + 距[static_cast<size_t>(i)]);
        字距.push_back(2 * ((i + 转) % n) + 7 * ((i + 转) / n - 根八度));
    }
    return 按字距(音[static_cast<size_t>(根)], 音, 字距);
}

std::vector<拼法> 音阶拼写(int 主音, int 阶, int 主音级) {
    const std::vector<int> 距 = 音阶音程(阶);
    std::vector<int> 音, 字距;
    // Seven degrees and the octave: each letter once. The pentatonic scales leave letters out,
    // each note on the letter of the degree it is.
    const bool 七声 = 距.size() == 8;
    for (size_t i = 0; i < 距.size(); ++i) {
        音.push_back(主音 + 距[i]);
        字距.push_back(七声 ? static_cast<int>(i)
                            : 级字距[static_cast<size_t>(距[i] % 12)] + 7 * (距[i] / 12));
    }
    return 按字距(主音, 音, 字距, 主音级);
}

// The tonic as its major key writes it; the note on the letter of its degree, or on the next
// letter where that needs a double accidental (in Db major ♭2 is D, not Ebb).
拼法 调内拼写(int 主音, int 音) {
    const int 主级 = 记谱::音级(记谱::拼写(主音, 记谱::调::主音(主音)));
    const int 距 = 音 - 主音, 八度 = (距 - 模(距, 12)) / 12;
    int 级 = 主级 + 级字距[static_cast<size_t>(模(距, 12))] + 7 * 八度;
    拼法 p = 记谱::记于级(音, 级);
    if (p.升降 > 1) p = 记谱::记于级(音, 级 + 1);
    if (p.升降 < -1) p = 记谱::记于级(音, 级 - 1);
    return p;
}

}  // namespace 练习

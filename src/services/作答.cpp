// Answer fields: masks, names and the pairing of confusions (see 作答.h).
#include "services/作答.h"

#include <cstdlib>

#include "services/拼法.h"
#include "services/语言.h"

// Keys outside 1 to 64 are dropped, because shifting a 64-bit mask by less than 0 or more than 63
// is undefined. A repeated key sets the same bit again: {3, 1, 3} gives binary 101, which is 5.
键位掩码 琴键掩码(const std::vector<int>& 键) {
    键位掩码 m = 0;
    for (int k : 键)
        if (k >= 1 && k <= 64) m |= 琴键位(k);
    return m;
}

// Walks the bits upward, so the keys come out ascending whatever order they went in; 配对 depends on
// that for its order and its ties.
std::vector<int> 掩码琴键(键位掩码 m) {
    std::vector<int> 键;
    for (int k = 1; k <= 64; ++k)
        if (m & 琴键位(k)) 键.push_back(k);
    return 键;
}

const char* 测试名(测试种类 t) {
    return t == 测试种类::音感 ? "pitch" : "rhythm";
}

const char* 模式名(作答模式 m) {
    switch (m) {
        case 作答模式::闯关:
            return "challenge";
        case 作答模式::自由体验:
            return "free";
        case 作答模式::练习:
            return "practice";
    }
    return "challenge";
}

// Matches the exact stored spelling. An exercise's name gives none here, so a reader of the log
// has to try 练习于 as well.
std::optional<测试种类> 测试于(const std::string& 名) {
    if (名 == "pitch") return 测试种类::音感;
    if (名 == "rhythm") return 测试种类::节奏感;
    return std::nullopt;
}

// The exercise is asked first, since 测试 still holds its default in an exercise's answer.
const char* 作答名(const 作答& a) {
    return a.练习 ? 练习::英文名(*a.练习) : 测试名(a.测试);
}

std::optional<练习种类> 练习于(const std::string& 名) {
    for (int i = 0; i < 练习::种类数; ++i)
        if (名 == 练习::英文名(static_cast<练习种类>(i))) return static_cast<练习种类>(i);
    return std::nullopt;
}

std::optional<作答模式> 模式于(const std::string& 名) {
    if (名 == "challenge") return 作答模式::闯关;
    if (名 == "free") return 作答模式::自由体验;
    if (名 == "practice") return 作答模式::练习;
    return std::nullopt;
}

const char* 鼓名(int 鼓) {
    static const char* 名[] = {"clap", "hat", "kick"};
    return 鼓 >= 0 && 鼓 < 3 ? 名[鼓] : "?";
}

std::string 音名(int 键) {
    if (键 < 1 || 键 > 64) return "?";                     // no key of the game's
    return 记谱::音名(记谱::拼写(52 + 键, std::nullopt));  // key 1 is F3, MIDI note 53
}

const char* 鼓中文名(int 鼓) {
    static const char* 名[] = {N_("拍手"), N_("踩镲"), N_("底鼓")};
    return 鼓 >= 0 && 鼓 < 3 ? 名[鼓] : "?";
}

// Each drum is named even with no beats. Bits 0, 4 and 40 read "clap:1,5 hat: kick:9", as 40 is
// 2*16 + 9-1.
std::string 掩码文本(测试种类 t, 键位掩码 m) {
    std::string s;
    if (t == 测试种类::音感) {
        for (int k : 掩码琴键(m))
            s += (s.empty() ? "" : " ") + std::to_string(k);
        return s;
    }
    for (int 鼓 = 0; 鼓 < 3; ++鼓) {
        if (鼓) s += ' ';
        s += 鼓名(鼓);
        s += ':';
        bool 首 = true;
        for (int b = 1; b <= 16; ++b)
            if (m & 节拍位(鼓, b)) {
                if (!首) s += ',';
                s += std::to_string(b);
                首 = false;
            }
    }
    return s;
}

// Greedy, not the best overall match: with 5 and 8 missed and only 7 picked wrongly, 5 comes first
// and takes 7, and 8 stays unpaired.
std::vector<混淆对> 配对(键位掩码 播放, 键位掩码 回答) {
    std::vector<int> 漏 = 掩码琴键(播放 & ~回答), 多 = 掩码琴键(回答 & ~播放);
    std::vector<bool> 用过(多.size(), false);
    std::vector<混淆对> 对;
    for (int k : 漏) {
        int 最好 = -1;
        for (size_t i = 0; i < 多.size(); ++i) {
            if (用过[i]) continue;
            if (最好 < 0 || std::abs(多[i] - k) < std::abs(多[static_cast<size_t>(最好)] - k))
                最好 = static_cast<int>(i);
        }
        // No wrong pick is left, so the later missed notes cannot be paired either.
        if (最好 < 0) break;
        用过[static_cast<size_t>(最好)] = true;
        对.push_back({k, 多[static_cast<size_t>(最好)]});
    }
    return 对;
}

// Equal keys (distance 0) fall through to 远; the d > 0 test keeps them from counting as an octave.
混淆类 混淆类之于(int 播放键, int 选中键) {
    int d = std::abs(播放键 - 选中键);
    if (d == 1) return 混淆类::半音;
    if (d == 2) return 混淆类::全音;
    if (d > 0 && d % 12 == 0) return 混淆类::八度;
    return 混淆类::远;
}

const char* 混淆类名(混淆类 c) {
    switch (c) {
        case 混淆类::半音:
            return N_("半音之差");
        case 混淆类::全音:
            return N_("全音之差");
        case 混淆类::八度:
            return N_("八度之差");
        case 混淆类::远:
            return N_("相距较远");
    }
    return "";
}

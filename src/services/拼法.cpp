// Spelling and naming single notes (see 拼法.h).
#include "services/拼法.h"

#include <algorithm>
#include <array>

namespace 记谱 {

// Turns a note number into a letter, an accidental and an octave. 拼写 and 降号拼写 pick the letter and
// alteration, and 成拼法 takes the octave from the unaltered note, so 59 written as Cb belongs to
// octave 4. 记于级 goes the other way: the step fixes letter and octave, and the alteration is
// whatever remains.
int 白键字母(int 类) {
    for (int i = 0; i < 7; ++i)
        if (自然音[static_cast<size_t>(i)] == 类) return i;
    return -1;
}

拼法 成拼法(int 音, int 字母, int 升降) {
    int 本位 = 音 - 升降;  // the natural note the letter names
    return {字母, 升降, 本位 / 12 - 1};
}

调 调::主音(int 主音, bool 小调) {
    constexpr std::array<int, 12> 五度{0, -5, 2, -3, 4, -1, 6, 1, -4, 3, -2, 5};
    return {五度[static_cast<size_t>(模(主音 + (小调 ? 3 : 0), 12))]};
}

拼法 拼写(int 音, std::optional<调> 在调) {
    int 五度 = 在调 ? std::clamp(在调->五度, -7, 7) : 0;
    int 类 = 模(音, 12);
    int 主音类 = 模(7 * 五度, 12), 主音字母 = 模(4 * 五度, 7);
    for (int d = 0; d < 7; ++d) {
        int 字母 = (主音字母 + d) % 7;
        if (模(主音类 + 大调音程[static_cast<size_t>(d)], 12) != 类) continue;
        // Wraps the difference into -6 to 5: class 11 on C gives 11, then (11 + 6) mod 12 - 6 =
        // -1, a flat.
        int 升降 = 模(类 - 自然音[static_cast<size_t>(字母)] + 6, 12) - 6;
        return 成拼法(音, 字母, 升降);
    }
    if (int w = 白键字母(类); w >= 0) return 成拼法(音, w, 0);
    if (五度 < 0) return 成拼法(音, 白键字母(模(类 + 1, 12)), -1);
    return 成拼法(音, 白键字母(模(类 - 1, 12)), 1);
}

拼法 降号拼写(int 音) {
    int 类 = 模(音, 12);
    if (int w = 白键字母(类); w >= 0) return 成拼法(音, w, 0);
    return 成拼法(音, 白键字母(模(类 + 1, 12)), -1);
}

拼法 记于级(int 音, int 级) {
    // Subtracting the letter first keeps the division exact below zero: step -1 is letter 6,
    // octave -1.
    const int 字母 = 模(级, 7), 八度 = (级 - 字母) / 7;
    const int 本位 = (八度 + 1) * 12 + 自然音[static_cast<size_t>(字母)];
    return {字母, 音 - 本位, 八度};
}

std::string 音名(const 拼法& p) {
    std::string s(1, "CDEFGAB"[p.字母]);
    for (int i = 0; i < p.升降; ++i)
        s += '#';
    for (int i = 0; i < -p.升降; ++i)
        s += 'b';
    return s + std::to_string(p.八度);
}

int 音级(const 拼法& p) {
    return p.八度 * 7 + p.字母;
}

}  // namespace 记谱

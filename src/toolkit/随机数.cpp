// The game's random draws (see 随机数.h).
#include "toolkit/随机数.h"

#include <vector>

#include "engine/core/random.h"
#include "engine/loop/engine.h"

namespace 随机 {

namespace {
// Passes every draw to the engine's one generator, so all callers share and advance the same
// sequence. Both forms of 命中 make a new draw on each call, while 读区间 only parses text.
eng::Random& 生成器() {
    return eng::Engine::current().random();
}
}  // namespace

int 整数(int 最小值, int 最大值) {
    return 生成器().rangeInclusive(最小值, 最大值);
}

float 小数(float 最小值, float 最大值) {
    return 生成器().range(最小值, 最大值);
}

int 半开整数(int 最小值, int 上界) {
    return 生成器().range(最小值, 上界);
}

bool 命中(int v, int 最小值, int 最大值) {
    // With v = 30 and bounds 0 and 99, the draws 0 to 29 hit: 30 of 100 values.
    return 整数(最小值, 最大值) < v;
}

bool 命中(float v, float 最小值, float 最大值) {
    return 小数(最小值, 最大值) <= v;
}

std::pair<int, int> 读区间(const std::string& s) {
    std::vector<std::string> 段;
    std::string 当前;
    for (char c : s) {
        if (c == '-') {
            段.push_back(当前);
            当前.clear();
        } else {
            当前 += c;
        }
    }
    段.push_back(当前);
    auto 读 = [&](size_t i) {
        if (i >= 段.size()) return 0;
        try {
            return std::stoi(段[i]);
        } catch (...) {
            // Covers both a piece that is no number and one outside the range of int.
            return 0;
        }
    };
    return {读(0), 读(1)};
}

}  // namespace 随机

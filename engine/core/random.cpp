// Range draws with exact bounds (see random.h).
#include "engine/core/random.h"

namespace eng {

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Unbiased draw over the span, computed in 64 bits so [INT_MIN, INT_MAX) cannot overflow.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    std::uniform_int_distribution<uint64_t> d(0, span - 1);
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(d(gen_)));
}

int Random::rangeInclusive(int lo, int hi) {
    if (hi < lo) return lo;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    std::uniform_int_distribution<uint64_t> d(0, span);
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(d(gen_)));
}

float Random::range(float lo, float hi) {
    if (hi <= lo) return lo;
    // 24 random bits mapped onto [0, 1] with both ends reachable.
    uint64_t bits = gen_() >> 40;
    double t = static_cast<double>(bits) / static_cast<double>((1u << 24) - 1);
    return static_cast<float>(lo + (hi - lo) * t);
}

}  // namespace eng

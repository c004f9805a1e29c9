// The one shared pseudo-random generator of the app, seedable by a flag or a test.
#pragma once

#include <cstdint>
#include <random>

namespace eng {

class Random {
  public:
    explicit Random(uint64_t seed = 5489u) : gen_(seed) {}
    void seed(uint64_t s) { gen_.seed(s); }

    // An integer from the half-open range [lo, hi); lo when the range is empty.
    int range(int lo, int hi);
    // An integer from the closed range [lo, hi]; lo when the range is empty.
    int rangeInclusive(int lo, int hi);
    // A float from the closed range [lo, hi].
    float range(float lo, float hi);

  private:
    std::mt19937_64 gen_;
};

}  // namespace eng

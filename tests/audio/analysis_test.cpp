// The frequency estimator itself must be far better than the 1-cent tolerance it checks, on
// the kinds of signal it meets: pure, decaying, and with strong stretched harmonics.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "support/signal_analysis.h"

namespace {

struct Synthetic {
    double frequency;
    double decay;   // time constant in seconds, 0 for none
    int harmonics;  // partials above the fundamental, each at half the previous amplitude
};

std::vector<float> synthesize(const Synthetic& s, double rate, size_t n) {
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i) {
        double t = i / rate, env = s.decay > 0 ? std::exp(-t / s.decay) : 1, v = 0;
        for (int p = 1; p <= s.harmonics + 1; ++p) {
            // Partials above the first are stretched, as a stiff string's are.
            double fp = s.frequency * p * (p == 1 ? 1 : 1.0007);
            v += std::pow(0.5, p - 1) * std::sin(2 * std::numbers::pi * fp * t + 0.3 * (p - 1));
        }
        x[i] = static_cast<float>(env * v * 0.5);
    }
    return x;
}

TEST(FrequencyEstimator, FindsKnownFrequenciesToAHundredthOfACent) {
    const Synthetic cases[] = {
        {174.614, 0, 0}, {440.0, 0, 0}, {233.0819, 0.4, 0}, {698.456, 0.2, 5}, {311.127, 0.5, 8},
    };
    for (const auto& c : cases) {
        auto x = synthesize(c, 48000, 24000);
        double f = audio_test::peakFrequency(x, 48000, c.frequency * 1.004, 480, 12000);
        EXPECT_NEAR(audio_test::cents(f, c.frequency), 0, 0.01) << c.frequency;
    }
}

TEST(FrequencyEstimator, TellsNeighbouringCentsApart) {
    const double f0 = 440 * std::pow(2.0, 1.0 / 1200);  // one cent sharp
    auto x = synthesize({f0, 0.5, 3}, 48000, 24000);
    double f = audio_test::peakFrequency(x, 48000, 440, 480, 12000);
    EXPECT_NEAR(audio_test::cents(f, 440), 1.0, 0.01);
}

}  // namespace

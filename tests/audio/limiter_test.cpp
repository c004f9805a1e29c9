// The master limiter: what stays under the ceiling passes untouched (only delayed), what would
// pass it is brought under by a gain that moves smoothly (no hard clipping), and a whole
// recording comes out aligned with what went in.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/limiter.h"

namespace {

using eng::PeakLimiter;

// Interleaved stereo, both channels alike: a sine at `amplitude` for `seconds`.
std::vector<float> tone(double f, double amplitude, double seconds) {
    std::vector<float> x(2 * static_cast<size_t>(seconds * 48000));
    for (size_t i = 0; i < x.size() / 2; ++i)
        x[2 * i] = x[2 * i + 1] =
            static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * f * i / 48000));
    return x;
}

TEST(PeakLimiter, LeavesWhatStaysUnderTheCeilingAsItWasOnlyDelayed) {
    auto in = tone(440, 0.9, 0.5), out = in;
    PeakLimiter limiter;
    // In uneven blocks, as a device asks for them.
    for (size_t at = 0, n = 100; at < out.size() / 2; at += n, n = n % 700 + 37)
        limiter.process(out.data() + 2 * at, std::min(n, out.size() / 2 - at));
    const size_t d = 2 * PeakLimiter::kLookAhead;
    for (size_t i = 0; i < d; ++i)
        ASSERT_EQ(out[i], 0.0f) << i;
    for (size_t i = d; i < out.size(); ++i)
        ASSERT_EQ(out[i], in[i - d]) << i;
}

TEST(PeakLimiter, KeepsALoudMixUnderFullScaleWithASmoothGain) {
    // 0.3 s of quiet, 0.2 s at 1.6 (a chord of drums landing together), then quiet again.
    auto in = tone(220, 0.4, 1.0);
    for (size_t i = size_t{2} * 14400; i < size_t{2} * 24000; ++i)
        in[i] *= 4;
    auto out = in;
    PeakLimiter::limitRecording(out);
    ASSERT_EQ(out.size(), in.size());
    double top = 0, largestStep = 0, lastGain = 1;
    for (size_t i = 0; i < out.size(); i += 2) {
        top = std::max(top, double(std::abs(out[i])));
        if (std::abs(in[i]) > 0.05) {  // the gain where it can be read off
            const double g = out[i] / in[i];
            largestStep = std::max(largestStep, std::abs(g - lastGain));
            lastGain = g;
        }
    }
    EXPECT_LE(top, PeakLimiter::kCeiling * 1.000001);
    EXPECT_GT(top, 0.95) << "brought to the ceiling, not far under it";
    // Hard clipping would jump the gain within one sample; this ramps over a millisecond.
    EXPECT_LT(largestStep, 0.05);
    // Before the loud part nothing changed; 200 ms after it the gain is back.
    for (size_t i = 0; i < size_t{2} * 14400 - 2 * PeakLimiter::kLookAhead; ++i)
        ASSERT_EQ(out[i], in[i]) << i;
    for (size_t i = size_t{2} * 33600; i < out.size(); ++i)
        ASSERT_NEAR(out[i], in[i], 0.01 * 0.4) << i;
}

}  // namespace

// The level and spectrum measures that the drum tests rely on, checked on sines whose level and
// weighting are known.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "support/signal_analysis.h"

namespace {

std::vector<float> sine(double f, double amplitude, double seconds) {
    std::vector<float> x(static_cast<size_t>(seconds * 48000));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * f * i / 48000));
    return x;
}

TEST(LevelMeasures, FullScaleSineAtOneKilohertzReadsMinusThreeDecibels) {
    // The K-weighting's own calibration: a full-scale 997 Hz sine reads -3.01.
    auto x = sine(997, 1.0, 1.0);
    EXPECT_NEAR(audio_test::kWeightedLevelDb(x), -3.01, 0.05);
    EXPECT_NEAR(audio_test::aWeightedLevelDb(x, 48000), -3.01, 0.1);
}

TEST(LevelMeasures, FollowTheirWeightingCurves) {
    struct Case {
        double f;
        double aDb;  // the A-weighting's tabulated gain
    };
    const Case cases[] = {{100, -19.1}, {1000, 0.0}, {4000, 1.0}, {10000, -2.5}};
    for (const auto& c : cases) {
        auto x = sine(c.f, 0.5, 0.5);
        const double plain = 20 * std::log10(0.5 / std::sqrt(2.0));
        EXPECT_NEAR(audio_test::aWeightedLevelDb(x, 48000) - plain, c.aDb, 0.2) << c.f << " Hz";
    }
    // K-weighting lifts the treble by about 4 dB and leaves the low middle alone.
    auto low = sine(200, 0.5, 0.5), high = sine(10000, 0.5, 0.5);
    EXPECT_NEAR(audio_test::kWeightedLevelDb(high) - audio_test::kWeightedLevelDb(low), 4.0, 0.5);
}

// The phone-speaker model: -3 dB at its 400 Hz corner, 24 dB an octave below it, flat above.
TEST(LevelMeasures, PhoneSpeakerIsAFourthOrderHighPassAt400Hertz) {
    const struct {
        double f, db, within;
    } cases[] = {{400, -3.01, 0.1}, {200, -24.1, 0.3}, {100, -48.2, 0.5}, {3000, 0, 0.05}};
    for (const auto& c : cases) {
        auto x = sine(c.f, 0.5, 1.0);
        auto y = audio_test::phoneSpeaker(x);
        // Past the filter's settling: the last half second.
        auto tail = [](const std::vector<float>& v) {
            return std::span<const float>(v).last(v.size() / 2);
        };
        EXPECT_NEAR(20 * std::log10(audio_test::rms(tail(y)) / audio_test::rms(tail(x))), c.db,
                    c.within)
            << c.f << " Hz";
    }
}

TEST(LevelMeasures, BandShareAndCentroidSplitTwoEqualSines) {
    auto a = sine(1000, 0.4, 0.25), b = sine(9000, 0.4, 0.25);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] += b[i];
    auto s = audio_test::energySpectrum(a, 48000);
    EXPECT_NEAR(audio_test::bandShare(s, 500, 2000), 0.5, 0.01);
    EXPECT_NEAR(audio_test::bandShare(s, 5000, 12000), 0.5, 0.01);
    EXPECT_NEAR(audio_test::bandShare(s, 12000, 24000), 0.0, 0.01);
    EXPECT_NEAR(audio_test::centroid(s), 5000, 100);
    EXPECT_NEAR(audio_test::energyShareOfFirst(a, a.size() / 4), 0.25, 0.01);
}

}  // namespace

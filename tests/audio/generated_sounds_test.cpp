// The sounds that the build generates: every key on pitch to a cent, piano-like in shape (quick
// attack, a ring of about two seconds, silent ends), and three drums that cannot be mistaken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <span>
#include <string>

#include "engine/audio/wav.h"
#include "support/signal_analysis.h"

namespace {

const std::filesystem::path kAssets = TINGLI_TEST_ASSETS;

std::shared_ptr<eng::AudioClip> load(const std::string& path) {
    std::string error;
    auto clip = eng::readWav(kAssets / path, &error);
    EXPECT_TRUE(clip) << path << ": " << error;
    if (clip) {
        EXPECT_EQ(clip->sampleRate, 48000);
        EXPECT_EQ(clip->channels, 1);
    }
    return clip;
}

// Ends that start and finish at rest, with no sample-to-sample jump anywhere near them.
void expectQuietEnds(const std::vector<float>& s, const std::string& what) {
    ASSERT_GT(s.size(), 200u);
    EXPECT_LT(std::abs(s.front()), 1e-3) << what;
    EXPECT_LT(std::abs(s.back()), 1e-3) << what;
    for (size_t i = 1; i < 48; ++i) {
        EXPECT_LT(std::abs(s[i] - s[i - 1]), 0.05) << what << " start, sample " << i;
        size_t j = s.size() - i;
        EXPECT_LT(std::abs(s[j] - s[j - 1]), 0.01) << what << " end, sample " << j;
    }
}

TEST(GeneratedTones, EveryKeyIsOnPitchWithinACent) {
    for (int key = 1; key <= 25; ++key) {
        auto clip = load("音感/" + std::to_string(key) + ".wav");
        ASSERT_TRUE(clip);
        double expected = 440 * std::pow(2.0, (key - 17) / 12.0);
        double f = audio_test::peakFrequency(clip->samples, 48000, expected, 480, 12000);
        EXPECT_NEAR(audio_test::cents(f, expected), 0, 1.0) << "key " << key;
    }
}

TEST(GeneratedTones, AttackQuicklyRingAboutTwoSecondsAndEndSilently) {
    for (int key : {1, 9, 17, 25}) {
        auto clip = load("音感/" + std::to_string(key) + ".wav");
        ASSERT_TRUE(clip);
        const auto& s = clip->samples;
        expectQuietEnds(s, "key " + std::to_string(key));
        auto env = audio_test::rmsEnvelope(s, 480);  // 10 ms windows
        auto peak = std::max_element(env.begin(), env.end());
        EXPECT_LE(peak - env.begin(), 2) << "peak within 30 ms, key " << key;
        // The level keeps falling: -40 dB is reached between 1.4 and 2.4 s, not before.
        size_t quiet =
            std::find_if(env.begin(), env.end(), [&](double v) { return v < *peak * 0.01; }) -
            env.begin();
        EXPECT_GE(quiet * 0.01, 1.4) << "key " << key;
        EXPECT_LE(quiet * 0.01, 2.4) << "key " << key;
        EXPECT_GT(env[50], env[100]);
        EXPECT_GT(env[100], env[150]);
        EXPECT_GT(env[10], 0.3 * *peak) << "no sudden drop after the attack";
    }
}

TEST(GeneratedTones, HaveOvertonesLikeAStruckString) {
    auto clip = load("音感/13.wav");  // F4
    ASSERT_TRUE(clip);
    double f0 = 440 * std::pow(2.0, (13 - 17) / 12.0);
    auto seg = std::span<const float>(clip->samples).subspan(480, 12000);
    double c = audio_test::spectralCentroid(std::vector<float>(seg.begin(), seg.end()), 48000);
    EXPECT_GT(c, 1.3 * f0) << "more than a bare sine";
    EXPECT_LT(c, 4 * f0) << "the fundamental still dominates";
}

struct Drum {
    const char* name;
    double minSeconds, maxSeconds;
    double minCentroid, maxCentroid;
};

TEST(GeneratedDrums, AreShortAndSpectrallyDistinct) {
    const Drum drums[] = {
        {"kick", 0.12, 0.23, 40, 250},
        {"clap", 0.10, 0.23, 900, 3000},
        {"hat", 0.04, 0.09, 5000, 11000},
    };
    for (const auto& d : drums) {
        auto clip = load(std::string("节奏感/") + d.name + ".wav");
        ASSERT_TRUE(clip);
        EXPECT_GE(clip->length(), d.minSeconds) << d.name;
        EXPECT_LE(clip->length(), d.maxSeconds) << d.name;
        double c = audio_test::spectralCentroid(clip->samples, 48000);
        EXPECT_GE(c, d.minCentroid) << d.name;
        EXPECT_LE(c, d.maxCentroid) << d.name;
        EXPECT_LT(std::abs(clip->samples.front()), 1e-3) << d.name;
        EXPECT_LT(std::abs(clip->samples.back()), 1e-3) << d.name;
        EXPECT_GT(*std::max_element(clip->samples.begin(), clip->samples.end()), 0.3) << d.name;
        for (float v : clip->samples)
            ASSERT_LT(std::abs(v), 0.98f) << d.name << " is not clipped";
    }
}

// The three drums, loaded once; the measurements below print what they find, so that a run of
// `test_audio --gtest_filter='GeneratedDrums.*'` reports the figures.
class DrumSounds : public ::testing::Test {
  protected:
    static constexpr size_t kMs = 48;  // samples per millisecond

    static const std::vector<float>& samples(const std::string& name) {
        static std::map<std::string, std::vector<float>> cache;
        auto it = cache.find(name);
        if (it == cache.end()) {
            auto clip = load("节奏感/" + name + ".wav");
            it = cache.emplace(name, clip ? clip->samples : std::vector<float>{}).first;
        }
        return it->second;
    }
    static double peak(const std::vector<float>& s) {
        double p = 0;
        for (float v : s)
            p = std::max(p, double(std::abs(v)));
        return p;
    }
    static std::span<const float> first(const std::vector<float>& s, size_t n) {
        return std::span<const float>(s).first(std::min(n, s.size()));
    }
};

constexpr const char* kDrums[] = {"kick", "clap", "hat"};

// Heard on small speakers and by ears that miss the top octave: the hat's energy sits between 5
// and 12 kHz, the kick's below 200 Hz, the clap's in the bright middle.
TEST_F(DrumSounds, EnergyLiesInTheirBands) {
    struct Band {
        const char* drum;
        double lo, hi;
        double minShare, maxShare;
    };
    // clang-format off
    const Band bands[] = {
        {"hat",  5000, 12000, 0.50, 1.00},
        {"hat",  12000, 24000, 0.00, 0.15},
        {"hat",  0, 3000, 0.00, 0.10},
        {"kick", 0, 200, 0.80, 1.00},
        {"kick", 300, 5000, 0.03, 0.20},  // what a speaker with no bass still plays of it
        {"clap", 600, 6000, 0.70, 1.00},
    };
    // clang-format on
    for (const auto& b : bands) {
        const auto& s = samples(b.drum);
        ASSERT_FALSE(s.empty()) << b.drum;
        double share = audio_test::bandShare(audio_test::energySpectrum(s, 48000), b.lo, b.hi);
        std::printf("  %-4s energy in %5.0f-%5.0f Hz: %5.1f%%\n", b.drum, b.lo, b.hi, 100 * share);
        EXPECT_GE(share, b.minShare) << b.drum << " " << b.lo << "-" << b.hi << " Hz";
        EXPECT_LE(share, b.maxShare) << b.drum << " " << b.lo << "-" << b.hi << " Hz";
    }
}

// Told apart at once: kick, clap and hat each sit well over an octave from the next.
TEST_F(DrumSounds, CentroidsAreOctavesApart) {
    double c[3];
    for (int i = 0; i < 3; ++i) {
        const auto& s = samples(kDrums[i]);
        ASSERT_FALSE(s.empty()) << kDrums[i];
        c[i] = audio_test::centroid(audio_test::energySpectrum(s, 48000));
        std::printf("  %-4s spectral centroid %6.0f Hz\n", kDrums[i], c[i]);
    }
    EXPECT_GT(c[1], 2.5 * c[0]) << "clap above kick";
    EXPECT_GT(c[2], 2.5 * c[1]) << "hat above clap";
    EXPECT_LT(c[0], 200) << "kick";
    EXPECT_LT(c[2], 11000) << "hat";
}

// About equally loud: K-weighted level (the broadcast loudness weighting) over the first 100 ms,
// which each drum fills with its hit, within 3 dB of each other. Plain RMS would count the kick's
// sub-bass at full weight, A-weighting (made for quiet sounds) would all but ignore it; both are
// printed for comparison.
TEST_F(DrumSounds, AreEquallyLoud) {
    double lo = 1e9, hi = -1e9;
    for (const char* d : kDrums) {
        const auto& s = samples(d);
        ASSERT_FALSE(s.empty()) << d;
        double level = audio_test::kWeightedLevelDb(first(s, 100 * kMs));
        std::printf(
            "  %-4s K-weighted level over 100 ms %6.1f dB (RMS %6.1f dBFS, A-weighted %6.1f)\n", d,
            level, 20 * std::log10(audio_test::rms(first(s, 100 * kMs))),
            audio_test::aWeightedLevelDb(first(s, 100 * kMs), 48000));
        lo = std::min(lo, level), hi = std::max(hi, level);
        EXPECT_GT(level, -24) << d << " is loud enough to hear";
    }
    EXPECT_LE(hi - lo, 3.0) << "spread of the levels, dB";
}

// On the beat: the sound is already near full strength in its first millisecond.
TEST_F(DrumSounds, StartWithinAMillisecondOfTheirFirstSample) {
    for (const char* d : kDrums) {
        const auto& s = samples(d);
        ASSERT_GT(s.size(), 10 * kMs) << d;
        auto env = audio_test::rmsEnvelope(s, kMs);
        double top = *std::max_element(env.begin(), env.end());
        long start = audio_test::firstAbove(s, static_cast<float>(0.1 * peak(s)));
        std::printf("  %-4s first 1 ms at %4.0f%% of the loudest 1 ms, 10%% of peak at %.2f ms\n",
                    d, 100 * env[0] / top, start / 48.0);
        EXPECT_GE(env[0], 0.7 * top) << d << ": within 3 dB of its loudest";
        EXPECT_GE(start, 0) << d;
        EXPECT_LE(start, static_cast<long>(kMs / 2)) << d << ": no leading silence";
    }
}

// No click at the end: the sound has died away before it stops, and stops at exactly zero.
TEST_F(DrumSounds, EndSmoothlyAtExactlyZero) {
    for (const char* d : kDrums) {
        const auto& s = samples(d);
        ASSERT_GT(s.size(), 10 * kMs) << d;
        auto tail = std::span<const float>(s).last(5 * kMs);
        double step = 0;
        for (size_t i = 1; i < tail.size(); ++i)
            step = std::max(step, double(std::abs(tail[i] - tail[i - 1])));
        auto env = audio_test::rmsEnvelope(s, kMs);
        double top = *std::max_element(env.begin(), env.end());
        double tailDb = 20 * std::log10(std::max(audio_test::rms(tail), 1e-9) / top);
        std::printf("  %-4s last 5 ms at %6.1f dB of the loudest 1 ms, largest step %.4f\n", d,
                    tailDb, step);
        EXPECT_EQ(s.back(), 0.0f) << d;
        EXPECT_LT(tailDb, -40) << d;
        EXPECT_LT(step, 0.005) << d;
    }
}

// Beats are 0.23 s apart: each sound is over before the next and most of it is in 100 ms.
TEST_F(DrumSounds, AreOverBeforeTheNextBeat) {
    for (const char* d : kDrums) {
        const auto& s = samples(d);
        ASSERT_FALSE(s.empty()) << d;
        double share = audio_test::energyShareOfFirst(s, 100 * kMs);
        std::printf("  %-4s %.3f s long, %5.1f%% of the energy in the first 100 ms\n", d,
                    s.size() / 48000.0, 100 * share);
        EXPECT_LE(s.size(), 230 * kMs) << d;
        EXPECT_GE(share, 0.90) << d;
    }
}

TEST(GeneratedDrums, ClapIsSeveralBurstsThenATail) {
    auto clip = load("节奏感/clap.wav");
    ASSERT_TRUE(clip);
    auto env = audio_test::rmsEnvelope(clip->samples, 96);  // 2 ms windows
    // Count rises of the envelope in the first 40 ms: each hand is a fresh attack.
    int rises = 0;
    for (size_t i = 2; i < 20; ++i)
        if (env[i] > 1.5 * env[i - 2]) ++rises, ++i;
    EXPECT_GE(rises, 3);
}

}  // namespace

// The sounds that the build generates: every key on pitch to a cent, piano-like in shape (quick
// attack, a ring of about two seconds, silent ends), and three drums that cannot be mistaken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
        {"kick", 0.25, 0.40, 40, 250},
        {"clap", 0.15, 0.35, 900, 3000},
        {"hat", 0.04, 0.09, 6000, 16000},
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

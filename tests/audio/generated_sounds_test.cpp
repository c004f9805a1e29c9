// The sounds that the build renders from the SoundFont: every key of every timbre heard in tune,
// each clip starting on its first millisecond, ending at exactly zero, never clipped, its sound
// died away inside the clip; and three drums that cannot be mistaken and sound equally loud on
// full-range and on phone-sized speakers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <span>
#include <string>

#include "engine/audio/wav.h"
#include "pitch.h"
#include "services/音色选择.h"
#include "support/signal_analysis.h"

namespace {

const std::filesystem::path kAssets = TINGLI_TEST_ASSETS;
constexpr size_t kMs = 48;  // samples per millisecond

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

double keyFrequency(int key) {
    return 440 * std::pow(2.0, (key - 17) / 12.0);
}

double peakOf(std::span<const float> s) {
    double p = 0;
    for (float v : s)
        p = std::max(p, double(std::abs(v)));
    return p;
}

// Every key of every timbre, loaded once.
class Tones : public ::testing::Test {
  protected:
    static const std::vector<float>& samples(int timbre, int key) {
        static std::map<std::pair<int, int>, std::vector<float>> cache;
        auto it = cache.find({timbre, key});
        if (it == cache.end()) {
            auto clip = load(琴键声音(timbre, key) + ".wav");
            it = cache.emplace(std::pair(timbre, key), clip ? clip->samples : std::vector<float>{})
                     .first;
        }
        return it->second;
    }
};

// In tune as the game plays them, a key pressed every 2.5 s heard from 50 ms after its onset to
// 1.25 s, by the renderer's own two readings: the strongest line near the fundamental within a
// cent, and the energy-weighted centre of the fundamental's band (+-50 cents) within three, so
// that neither one voice of an ensemble nor a pitch that wanders passes for in tune.
TEST_F(Tones, EveryKeyOfEveryTimbreIsHeardInTune) {
    for (int t = 0; t < 音色数; ++t) {
        sounds::PitchReading worst;
        int lineKey = 0, centreKey = 0;
        for (int key = 1; key <= 25; ++key) {
            const auto& s = samples(t, key);
            ASSERT_GT(s.size(), 48000u) << 琴键声音(t, key);
            const std::vector<double> x(s.begin(), s.end());
            const auto r = sounds::readPitch(x, keyFrequency(key), 0.05, 1.2);
            EXPECT_LT(std::abs(r.line), 1.0) << 琴键声音(t, key) << ": strongest line, cents";
            EXPECT_LT(std::abs(r.centre), 3.0) << 琴键声音(t, key) << ": band's centre, cents";
            if (std::abs(r.line) > std::abs(worst.line)) worst.line = r.line, lineKey = key;
            if (std::abs(r.centre) > std::abs(worst.centre))
                worst.centre = r.centre, centreKey = key;
        }
        std::printf(
            "  %-8s worst key by the strongest line %+.2f cents (key %d), by the band's "
            "centre %+.2f cents (key %d)\n",
            音色列表[t].名称, worst.line, lineKey, worst.centre, centreKey);
    }
}

// On the beat and without clicks: sound within the first millisecond, both ends exactly zero, no
// sample near full scale, and the note died away (at least 40 dB under its loudest 10 ms) in the
// 100 ms before the end's fade, so no clip is cut off while it still sounds.
TEST_F(Tones, StartAtOnceEndAtZeroAndDieAwayInsideTheClip) {
    for (int t = 0; t < 音色数; ++t) {
        for (int key = 1; key <= 25; ++key) {
            const auto& s = samples(t, key);
            ASSERT_GT(s.size(), 48000u);
            const std::string what = 琴键声音(t, key);
            const double p = peakOf(s);
            EXPECT_LT(p, 0.9) << what << " is not clipped";
            EXPECT_GT(p, 0.1) << what << " is heard";
            EXPECT_EQ(s.front(), 0.0f) << what;
            EXPECT_EQ(s.back(), 0.0f) << what;
            EXPECT_LE(audio_test::firstAbove(s, static_cast<float>(0.01 * p)), long(kMs)) << what;
            auto env = audio_test::rmsEnvelope(s, 10 * kMs);
            const double top = *std::max_element(env.begin(), env.end());
            const double late =
                audio_test::rms(std::span<const float>(s).subspan(s.size() - 150 * kMs, 100 * kMs));
            EXPECT_LT(20 * std::log10(std::max(late, 1e-9) / top), -40) << what;
        }
    }
}

// A real instrument's voicing, not one sample zone louder than the next: neighbouring keys within
// 3 dB of each other (K-weighted over the first second).
TEST_F(Tones, NeighbouringKeysAreEvenlyLoud) {
    for (int t = 0; t < 音色数; ++t) {
        double last = 0, worst = 0;
        for (int key = 1; key <= 25; ++key) {
            const auto& s = samples(t, key);
            ASSERT_GT(s.size(), 48000u);
            const double level = audio_test::kWeightedLevelDb(std::span(s).first(48000));
            if (key > 1) {
                EXPECT_LE(std::abs(level - last), 3.0) << 琴键声音(t, key);
                worst = std::max(worst, std::abs(level - last));
            }
            last = level;
        }
        std::printf("  %-8s largest step between neighbouring keys %.2f dB\n", 音色列表[t].名称,
                    worst);
    }
}

// The piano is struck: loudest within 70 ms (the hammer's rise as the samples have it), then
// dying away while the key is held and faster once it is let go; and its strings ring with
// overtones, the fundamental still the strongest part.
TEST_F(Tones, PianoIsStruckAndRingsWithOvertones) {
    for (int key : {1, 9, 17, 25}) {
        const auto& s = samples(0, key);
        ASSERT_GT(s.size(), 2 * 48000u);
        auto env = audio_test::rmsEnvelope(s, 10 * kMs);
        auto peak = std::max_element(env.begin(), env.end());
        EXPECT_LE(peak - env.begin(), 6) << "peak within 70 ms, key " << key;
        EXPECT_GT(env[30], 1.5 * env[130]) << key;
        EXPECT_GT(env[130], 10 * env[200]) << key;
        EXPECT_GT(env[10], 0.3 * *peak) << "no sudden drop after the attack, key " << key;
    }
    auto seg = std::span<const float>(samples(0, 13)).subspan(10 * kMs, 250 * kMs);  // F4
    const double f0 = keyFrequency(13);
    const double c =
        audio_test::spectralCentroid(std::vector<float>(seg.begin(), seg.end()), 48000);
    EXPECT_GT(c, 1.3 * f0) << "more than a bare sine";
    EXPECT_LT(c, 4 * f0) << "the fundamental still dominates";
}

// The three drums, loaded once; the measurements below print what they find, so that a run of
// `test_audio --gtest_filter='DrumSounds.*'` reports the figures.
class DrumSounds : public ::testing::Test {
  protected:
    static const std::vector<float>& samples(const std::string& name) {
        static std::map<std::string, std::vector<float>> cache;
        auto it = cache.find(name);
        if (it == cache.end()) {
            auto clip = load("节奏感/" + name + ".wav");
            it = cache.emplace(name, clip ? clip->samples : std::vector<float>{}).first;
        }
        return it->second;
    }
    static std::span<const float> first(const std::vector<float>& s, size_t n) {
        return std::span<const float>(s).first(std::min(n, s.size()));
    }
};

constexpr const char* kDrums[] = {"kick", "clap", "hat"};

// Heard by ears that miss the top octave and on speakers without bass: the hat's energy lies
// mostly below 12 kHz and not in the low middle, the clap's in the bright middle, and the kick,
// still a bass drum, keeps a share above 400 Hz that a small speaker plays.
TEST_F(DrumSounds, EnergyLiesInTheirBands) {
    struct Band {
        const char* drum;
        double lo, hi;
        double minShare, maxShare;
    };
    // clang-format off
    const Band bands[] = {
        {"hat",  12000, 24000, 0.00, 0.15},
        {"hat",  0, 2000, 0.00, 0.10},
        {"kick", 0, 200, 0.40, 1.00},
        {"kick", 400, 6000, 0.02, 0.50},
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

// Told apart at once: kick, clap and hat in rising order of spectral centroid, each well above
// the one before.
TEST_F(DrumSounds, CentroidsRiseFromKickToClapToHat) {
    double c[3];
    for (int i = 0; i < 3; ++i) {
        const auto& s = samples(kDrums[i]);
        ASSERT_FALSE(s.empty()) << kDrums[i];
        c[i] = audio_test::centroid(audio_test::energySpectrum(s, 48000));
        std::printf("  %-4s spectral centroid %6.0f Hz\n", kDrums[i], c[i]);
    }
    EXPECT_GT(c[1], 2 * c[0]) << "clap above kick";
    EXPECT_GT(c[2], 2 * c[1]) << "hat above clap";
    EXPECT_LT(c[2], 11000) << "hat";
}

// Equally loud by the broadcast loudness weighting (K-weighting) over the first 100 ms, which
// each drum fills with its hit: within 2 dB of each other on full-range speakers, and within 6 dB
// through a phone-sized speaker (the 400 Hz high-pass in front of the same weighting), where a
// kick made of bass alone would all but vanish.
TEST_F(DrumSounds, AreEquallyLoudOnAnySpeaker) {
    double lo = 1e9, hi = -1e9, phoneLo = 1e9, phoneHi = -1e9;
    for (const char* d : kDrums) {
        const auto& s = samples(d);
        ASSERT_FALSE(s.empty()) << d;
        const double level = audio_test::kWeightedLevelDb(first(s, 100 * kMs));
        const double phone =
            audio_test::kWeightedLevelDb(audio_test::phoneSpeaker(first(s, 100 * kMs)));
        std::printf("  %-4s K-weighted level over 100 ms %6.2f dB, through a phone %6.2f dB\n", d,
                    level, phone);
        lo = std::min(lo, level), hi = std::max(hi, level);
        phoneLo = std::min(phoneLo, phone), phoneHi = std::max(phoneHi, phone);
        EXPECT_GT(level, -24) << d << " is loud enough to hear";
    }
    EXPECT_LE(hi - lo, 2.0) << "spread of the levels, dB";
    EXPECT_LE(phoneHi - phoneLo, 6.0) << "spread of the levels through a phone speaker, dB";
}

// On the beat: sound from the first millisecond, and no sample past full scale.
TEST_F(DrumSounds, StartWithinAMillisecondOfTheirFirstSampleUnclipped) {
    for (const char* d : kDrums) {
        const auto& s = samples(d);
        ASSERT_GT(s.size(), 10 * kMs) << d;
        const double p = peakOf(s);
        long start = audio_test::firstAbove(s, static_cast<float>(0.1 * p));
        std::printf("  %-4s 10%% of peak at %.2f ms, peak %.3f\n", d, start / 48.0, p);
        EXPECT_GE(start, 0) << d;
        EXPECT_LE(start, static_cast<long>(kMs)) << d << ": no leading silence";
        EXPECT_LT(p, 0.98) << d << " is not clipped";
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
        EXPECT_EQ(s.front(), 0.0f) << d;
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

}  // namespace

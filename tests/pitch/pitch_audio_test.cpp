// The pitch test as a listener hears it: the rendered audio of a listening stage holds key 15 at
// 0, 1 and 2 s, then the level's notes half a second apart, each at its key's pitch.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/mixer.h"
#include "audio/wav.h"
#include "pitch_fixture.h"

namespace {

constexpr double kRate = 48000;

double keyFrequency(int k) {
    return 440.0 * std::pow(2.0, (k - 17) / 12.0);
}

// Magnitude of the Hann-windowed signal x[start, start + n) at frequency f.
double magnitudeAt(const std::vector<float>& x, size_t start, size_t n, double f) {
    double re = 0, im = 0;
    const double w = 2 * std::numbers::pi * f / kRate;
    for (size_t i = 0; i < n; ++i) {
        double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (n - 1));
        double v = x[start + i] * hann;
        re += v * std::cos(w * i);
        im -= v * std::sin(w * i);
    }
    return std::hypot(re, im);
}

// The key whose fundamental gained most from the window before `at` to the window after it: the
// note that started there, even over the ring of earlier notes.
int keyStartingAt(const std::vector<float>& x, size_t at) {
    const size_t n = static_cast<size_t>(0.4 * kRate), gap = static_cast<size_t>(0.01 * kRate);
    int best = 0;
    double bestGain = 0;
    for (int k = 1; k <= 25; ++k) {
        double f = keyFrequency(k);
        double gain = magnitudeAt(x, at + gap, n, f) - magnitudeAt(x, at - gap - n, n, f);
        if (gain > bestGain) bestGain = gain, best = k;
    }
    return best;
}

double rms(const std::vector<float>& x, size_t start, size_t n) {
    double s = 0;
    for (size_t i = start; i < start + n; ++i)
        s += double(x[i]) * x[i];
    return std::sqrt(s / double(n));
}

// Where the key's own recording starts in the mix near `around`, in samples: the lag within
// 30 ms at which the first 40 ms of the key's sound file match the output best (normalised
// correlation), which the ring of earlier notes hardly disturbs.
long onsetNear(const std::vector<float>& x, size_t around, int key) {
    std::string error;
    auto clip = eng::readWav(
        std::filesystem::path(TINGLI_TEST_ASSETS) / "音感" / (std::to_string(key) + ".wav"),
        &error);
    EXPECT_NE(clip, nullptr) << error;
    if (!clip || clip->channels != 1) return -1;
    const size_t n = static_cast<size_t>(0.04 * kRate), span = static_cast<size_t>(0.03 * kRate);
    long best = -1;
    double bestScore = 0;
    for (size_t s = around - span; s <= around + span; ++s) {
        double dot = 0, energy = 0;
        for (size_t i = 0; i < n; ++i) {
            dot += double(x[s + i]) * clip->samples[i];
            energy += double(x[s + i]) * x[s + i];
        }
        double score = energy > 0 ? dot / std::sqrt(energy) : 0;
        if (score > bestScore) bestScore = score, best = static_cast<long>(s);
    }
    return best;
}

}  // namespace

TEST_F(PitchTest, ListeningStageSoundsTheCountdownThenTheNotesOnTheirTimes) {
    start(/*withMixer=*/true);
    const int level = 5;
    auto* p = openFreePlay(level);
    // Let the first stage (started by the show) play out and ring away, then listen to a fresh one.
    e().runFor(3.0 + 0.5 * level + 3.0);
    const double t0 = e().time();
    p->初始化(level, 1, 0);
    e().runFor(3.0 + 0.5 * level + 1.0);
    std::vector<float> left;
    const auto& stereo = mixer->captured();
    for (size_t i = 0; i < stereo.size(); i += 2)
        left.push_back(stereo[i]);

    struct Heard {
        double at;
        int key;
    };
    std::vector<Heard> expected = {{0, 15}, {1, 15}, {2, 15}};
    for (size_t i = 0; i < p->当前关卡音色.size(); ++i)
        expected.push_back({3.0 + 0.5 * double(i), p->当前关卡音色[i]});
    ASSERT_EQ(expected.size(), 3u + level);

    auto sampleOf = [&](double t) {
        return static_cast<size_t>(std::llround((t0 + t + mixer->lookAhead()) * kRate));
    };
    ASSERT_GT(left.size(), sampleOf(expected.back().at + 0.45));
    // Quiet before the stage: the earlier stage has rung away and nothing starts early.
    const double before = rms(left, sampleOf(-0.3), static_cast<size_t>(0.28 * kRate));
    for (const auto& h : expected) {
        SCOPED_TRACE("note at " + std::to_string(h.at) + " s, key " + std::to_string(h.key));
        size_t ideal = sampleOf(h.at);
        long onset = onsetNear(left, ideal, h.key);
        ASSERT_GE(onset, 0);
        EXPECT_LE(std::abs(onset - static_cast<long>(ideal)), 48)
            << "onset off by " << (onset - long(ideal)) / 48.0 << " ms";
        EXPECT_EQ(keyStartingAt(left, ideal), h.key);
        EXPECT_GT(rms(left, ideal, 4800), 20 * before);
    }
}

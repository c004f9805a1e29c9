// The pitch test as a listener hears it: the rendered audio of a listening stage holds key 15 at
// 0, 1 and 2 s, then the level's notes half a second apart, each at its key's pitch.
#include <algorithm>
#include <cmath>
#include <span>

#include "engine/audio/mixer.h"
#include "engine/audio/wav.h"
#include "heard_keys.h"
#include "pitch_fixture.h"
#include "support/signal_analysis.h"

namespace {

constexpr double kRate = eng::Mixer::kRate;

// The second difference of x: the treble lifted 12 dB an octave, where a fresh note's strike
// stands out from the ring of earlier notes, whose upper partials have died away.
std::vector<double> treble(std::span<const float> x) {
    std::vector<double> y(x.size(), 0.0);
    for (size_t i = 2; i < x.size(); ++i)
        y[i] = double(x[i]) - 2.0 * x[i - 1] + x[i - 2];
    return y;
}

// Where the key's own recording starts in the mix near `around`, in samples: the lag within
// 30 ms at which the key's sound file, silent for 10 ms before its start and then its first 40 ms,
// scaled to fit best, leaves the least of the output unexplained (least squares, both in the
// treble). The silence in front pins the start: a lag a period late, where a sampled tone's later
// waves fit about as well, leaves the strike unexplained.
long onsetNear(const std::vector<float>& x, size_t around, int key) {
    std::string error;
    auto clip = eng::readWav(
        std::filesystem::path(TINGLI_TEST_ASSETS) / "音感" / (std::to_string(key) + ".wav"),
        &error);
    EXPECT_NE(clip, nullptr) << error;
    if (!clip || clip->channels != 1) return -1;
    const size_t n = static_cast<size_t>(0.04 * kRate), span = static_cast<size_t>(0.03 * kRate);
    const size_t lead = static_cast<size_t>(0.01 * kRate);
    const auto mix = treble(x), sound = treble(clip->samples);
    double clipEnergy = 0;
    for (size_t i = 0; i < n; ++i)
        clipEnergy += sound[i] * sound[i];
    long best = -1;
    double bestResidual = 0;
    for (size_t s = around - span; s <= around + span; ++s) {
        double dot = 0, energy = 0;
        for (size_t i = 0; i < n; ++i)
            dot += mix[s + i] * sound[i];
        for (size_t i = s - lead; i < s + n; ++i)
            energy += mix[i] * mix[i];
        const double residual = energy - dot * dot / clipEnergy;
        if (best < 0 || residual < bestResidual)
            bestResidual = residual, best = static_cast<long>(s);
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
    const std::vector<float> left = audio_test::leftChannel(mixer->captured());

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
    const double before =
        audio_test::rms(std::span(left).subspan(sampleOf(-0.3), size_t(0.28 * kRate)));
    for (const auto& h : expected) {
        SCOPED_TRACE("note at " + std::to_string(h.at) + " s, key " + std::to_string(h.key));
        size_t ideal = sampleOf(h.at);
        long onset = onsetNear(left, ideal, h.key);
        ASSERT_GE(onset, 0);
        EXPECT_LE(std::abs(onset - static_cast<long>(ideal)), 48)
            << "onset off by " << (onset - long(ideal)) / 48.0 << " ms";
        auto rising = pitch_test::keysStartingAt(left, ideal);
        EXPECT_EQ(rising.empty() ? 0 : rising.front(), h.key);
        EXPECT_GT(audio_test::rms(std::span(left).subspan(ideal, 4800)), 20 * before);
    }
}

// A pick is a sound the user triggers: it starts in the frame of the click, not a look-ahead
// later, so the key answers the finger.
TEST_F(PitchTest, APickedKeySoundsInTheFrameOfItsClick) {
    start(/*withMixer=*/true);
    openFreePlay(1);
    e().runFor(3.0 + 0.5 + 3.0);  // the listening stage, and its last note rung away
    for (int key : {4, 17, 25}) {
        SCOPED_TRACE("key " + std::to_string(key));
        pick(key);  // handled in the frame this runs
        const double clicked = e().time();
        e().runFor(0.2);
        const std::vector<float> left = audio_test::leftChannel(mixer->captured());
        const auto ideal = static_cast<size_t>(std::llround(clicked * kRate));
        long onset = onsetNear(left, ideal, key);
        ASSERT_GE(onset, 0);
        EXPECT_LE(std::abs(onset - static_cast<long>(ideal)), 48)
            << "the tone started " << (onset - long(ideal)) / 48.0 << " ms after its click's frame";
        e().runFor(1.0);
    }
}

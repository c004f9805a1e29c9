// The rhythm test as a listener hears it, in the offline mix: every sound of both phases starts
// within a millisecond of the 0.23 s grid started by beat 1, under frames of 10 to 40 ms, also
// when the demonstration is skipped; a mark sounds its timbre in the frame of its click; an
// unmark is silent.
#include <algorithm>
#include <cmath>
#include <span>

#include "engine/audio/mixer.h"
#include "engine/audio/wav.h"
#include "rhythm_fixture.h"
#include "support/key_press.h"
#include "support/signal_analysis.h"

namespace {

constexpr double kRate = eng::Mixer::kRate;

std::vector<float> drum(const std::string& timbre) {
    std::string error;
    auto clip = eng::readWav(
        std::filesystem::path(TINGLI_TEST_ASSETS) / "节奏感" / (timbre + ".wav"), &error);
    EXPECT_NE(clip, nullptr) << error;
    if (!clip) return {};
    EXPECT_EQ(clip->channels, 1);
    return clip->samples;
}

// Where the drum's own recording starts in the mix near `around`, in samples: the lag within
// 20 ms at which the first 20 ms of the sound file match the output best (correlation over the
// output's energy), which another drum of the same beat hardly disturbs.
long onsetNear(const std::vector<float>& x, size_t around, const std::vector<float>& clip) {
    const size_t n = std::min(clip.size(), static_cast<size_t>(0.02 * kRate));
    const size_t span = static_cast<size_t>(0.02 * kRate);
    long best = -1;
    double bestScore = 0;
    for (size_t s = around - span; s <= around + span && s + n <= x.size(); ++s) {
        double dot = 0, energy = 0;
        for (size_t i = 0; i < n; ++i) {
            dot += double(x[s + i]) * clip[i];
            energy += double(x[s + i]) * x[s + i];
        }
        double score = energy > 0 ? dot / std::sqrt(energy) : 0;
        if (score > bestScore) bestScore = score, best = static_cast<long>(s);
    }
    return best;
}

TEST_F(RhythmTest, EveryBeatOfBothPhasesStartsWithinAMillisecondOfTheGrid) {
    start(/*withMixer=*/true, 0.010, 0.040);  // frames drawn from 10 to 40 ms
    auto* p = openFreePlay(7);
    e().runFor(kPlayback + 1.0);  // the first playback rings away
    p->初始化(7, 1, 1);
    const double t0 = e().time();
    e().runFor(kPlayback + 0.5);
    const std::vector<float> left = audio_test::leftChannel(mixer->captured());
    const std::map<std::string, std::vector<float>> clips{
        {"clap", drum("clap")}, {"hat", drum("hat")}, {"kick", drum("kick")}};
    double worst = 0;
    int heard = 0;
    for (int beat = 1; beat <= 32; ++beat) {
        const int b = beat <= 16 ? beat : beat - 16;
        const auto ideal = static_cast<size_t>(
            std::llround((t0 + (beat - 1) * kBeat + mixer->lookAhead()) * kRate));
        ASSERT_LT(ideal + size_t(0.1 * kRate), left.size());
        for (const std::string t : {"clap", "hat", "kick"}) {
            const auto& beats = beat <= 16 ? (t == "clap"  ? p->clap
                                              : t == "hat" ? p->hat
                                                           : p->kick)
                                           : p->当前关卡音色.at(t);
            if (!has(beats, b)) continue;
            SCOPED_TRACE("beat " + std::to_string(beat) + " " + t);
            long onset = onsetNear(left, ideal, clips.at(t));
            ASSERT_GE(onset, 0);
            double ms = (onset - long(ideal)) * 1000.0 / kRate;
            worst = std::max(worst, std::abs(ms));
            EXPECT_LE(std::abs(ms), 1.0) << "onset off by " << ms << " ms";
            ++heard;
        }
    }
    // Phase one's eight beats, phase two's sixteen hats and its thirteen drawn drums.
    EXPECT_EQ(heard,
              8 + 16 + int(p->当前关卡音色.at("clap").size() + p->当前关卡音色.at("kick").size()));
    RecordProperty("worst_onset_ms", std::to_string(worst));
}

// Heard once, the demonstration is skipped by Space during the replay's: the pattern starts on
// the demonstration's next beat and every one of its sounds keeps that grid.
TEST_F(RhythmTest, ASkippedDemonstrationStartsThePatternOnItsNextBeatOnTheGrid) {
    start(/*withMixer=*/true, 0.010, 0.040);
    auto* p = openFreePlay(7);
    e().runFor(kPlayback + 1.0);  // heard whole, and rung away
    click(named("再听一遍"));
    const double t0 = e().time();  // the replay's beat 1
    e().runFor(5.4 * kBeat);
    testsupport::pressKey(e(), eng::Scancode::Space);
    const double skipped = e().time();
    const int next = static_cast<int>(std::floor((skipped - t0) / kBeat)) + 1;
    ASSERT_LT(next, 16);
    e().runFor(16 * kBeat + 0.5);
    const std::vector<float> left = audio_test::leftChannel(mixer->captured());
    const std::map<std::string, std::vector<float>> clips{
        {"clap", drum("clap")}, {"hat", drum("hat")}, {"kick", drum("kick")}};
    int heard = 0;
    for (int b = 1; b <= 16; ++b) {
        const double at = t0 + (next + b - 1) * kBeat;
        if (b == 1) {
            EXPECT_GT(at, skipped);
            EXPECT_LE(at - skipped, kBeat) << "the pattern did not start on the next beat";
        }
        const auto ideal = static_cast<size_t>(std::llround((at + mixer->lookAhead()) * kRate));
        ASSERT_LT(ideal + size_t(0.1 * kRate), left.size());
        for (const std::string t : {"clap", "hat", "kick"}) {
            if (!has(p->当前关卡音色.at(t), b)) continue;
            SCOPED_TRACE("pattern beat " + std::to_string(b) + " " + t);
            long onset = onsetNear(left, ideal, clips.at(t));
            ASSERT_GE(onset, 0) << "no " << t << " on its beat";
            double ms = (onset - long(ideal)) * 1000.0 / kRate;
            EXPECT_LE(std::abs(ms), 1.0) << "onset off by " << ms << " ms";
            ++heard;
        }
    }
    EXPECT_EQ(heard,
              16 + int(p->当前关卡音色.at("clap").size() + p->当前关卡音色.at("kick").size()));
}

TEST_F(RhythmTest, AMarkSoundsItsTimbreInTheFrameOfItsClickAndAnUnmarkIsSilent) {
    start(/*withMixer=*/true);
    openFreePlay(1);
    e().runFor(kPlayback + 1.0);  // the playback, and its last sound rung away
    for (const std::string t : {"kick", "clap", "hat"}) {
        SCOPED_TRACE(t);
        mark(t, 6);  // handled in the frame this runs
        const double clicked = e().time();
        e().runFor(0.3);
        auto left = audio_test::leftChannel(mixer->captured());
        const auto ideal = static_cast<size_t>(std::llround(clicked * kRate));
        long onset = onsetNear(left, ideal, drum(t));
        ASSERT_GE(onset, 0);
        EXPECT_LE(std::abs(onset - long(ideal)), 48)
            << "the drum started " << (onset - long(ideal)) / 48.0 << " ms after its click's frame";
        e().runFor(0.7);
        const size_t from = mixer->captured().size() / 2;
        mark(t, 6);  // unmarked
        e().runFor(0.3);
        left = audio_test::leftChannel(mixer->captured());
        EXPECT_LT(audio_test::rms(std::span(left).subspan(from)), 1e-4);
    }
}

}  // namespace

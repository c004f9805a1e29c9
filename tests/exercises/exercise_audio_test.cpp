// The exercises as a listener hears them: the rendered audio of a question holds exactly its
// notes, each starting on its beat (a chord's notes together) at its key's pitch to 1 cent; the
// verdict's replay sounds the question again.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <span>

#include "engine/audio/mixer.h"
#include "engine/audio/wav.h"
#include "exercise_fixture.h"
#include "pitch/heard_keys.h"  // tests/pitch
#include "services/练习进度.h"
#include "support/signal_analysis.h"

namespace {

constexpr double kRate = eng::Mixer::kRate;

// Where the notes of a step start in the mix near `around`: the lag within 30 ms at which the
// first 40 ms of their sound files, summed as if started on one sample, match the output best,
// and how well (the cosine of the two, 1 for a perfect match).
struct Onset {
    long at = -1;
    double match = 0;
};
Onset onsetNear(const std::vector<float>& x, size_t around, const std::vector<int>& keys) {
    const size_t n = static_cast<size_t>(0.04 * kRate), span = static_cast<size_t>(0.03 * kRate);
    std::vector<double> sum(n, 0.0);
    for (int key : keys) {
        std::string error;
        auto clip = eng::readWav(
            std::filesystem::path(TINGLI_TEST_ASSETS) / "音感" / (std::to_string(key) + ".wav"),
            &error);
        EXPECT_NE(clip, nullptr) << error;
        if (!clip || clip->channels != 1 || clip->samples.size() < n) return {};
        for (size_t i = 0; i < n; ++i)
            sum[i] += clip->samples[i];
    }
    double sumEnergy = 0;
    for (double v : sum)
        sumEnergy += v * v;
    Onset best;
    for (size_t s = around - span; s <= around + span; ++s) {
        double dot = 0, energy = 0;
        for (size_t i = 0; i < n; ++i) {
            dot += double(x[s + i]) * sum[i];
            energy += double(x[s + i]) * x[s + i];
        }
        const double score = energy > 0 ? dot / std::sqrt(energy * sumEnergy) : 0;
        if (score > best.match) best = {static_cast<long>(s), score};
    }
    return best;
}

int keyOf(int midi) {
    return midi - 练习::最低音 + 1;
}

struct Heard {
    double at;              // seconds after the playback started
    std::vector<int> midi;  // started together
};

// The steps of a question on their beats: the cadence at 0.8 s, the question at its pace.
std::vector<Heard> schedule(const 练习::题目& q, double pace) {
    std::vector<Heard> out;
    double t = 0;
    for (size_t i = 0; i < q.步.size(); ++i) {
        if (!q.步[i].empty()) out.push_back({t, q.步[i]});
        t += static_cast<int>(i) < q.前奏步数 ? 0.8 : pace;
    }
    return out;
}

class ExerciseAudioTest : public ExerciseTest {
  protected:
    ExerciseAudioTest() { renderSound = true; }

    // Plays the current question afresh (the first replay) and checks what the mix holds.
    void hearQuestion(double pace) {
        auto* p = panel();
        listen();
        e().runFor(2.5);  // the first playback rings away
        const double t0 = e().time();
        p->初始化(p->题().关卡, 游戏模式::自由体验, true);  // the same question again
        listen();
        e().runFor(0.5);
        check(schedule(p->题(), pace), t0);
    }

    void check(const std::vector<Heard>& expected, double t0) {
        const std::vector<float> left = audio_test::leftChannel(mixer->captured());
        auto sampleOf = [&](double t) {
            return static_cast<size_t>(std::llround((t0 + t + mixer->lookAhead()) * kRate));
        };
        ASSERT_GT(left.size(), sampleOf(expected.back().at + 0.45));
        for (const auto& h : expected) {
            SCOPED_TRACE("step at " + std::to_string(h.at) + " s");
            const size_t ideal = sampleOf(h.at);
            // Exactly these keys started here: they are the ones that gained most.
            auto rising = pitch_test::keysStartingAt(left, ideal);
            ASSERT_GE(rising.size(), h.midi.size());
            std::vector<int> top(rising.begin(), rising.begin() + long(h.midi.size()));
            std::vector<int> want;
            for (int m : h.midi)
                want.push_back(keyOf(m));
            std::sort(top.begin(), top.end());
            std::sort(want.begin(), want.end());
            EXPECT_EQ(top, want);
            // The step starts on its beat (to 1 ms), its notes together: the mix there is the
            // sum of their recordings started on one sample.
            const Onset onset = onsetNear(left, ideal, want);
            EXPECT_LE(std::abs(onset.at - static_cast<long>(ideal)), 48)
                << "off its beat by " << (onset.at - long(ideal)) / 48.0 << " ms";
            EXPECT_GT(onset.match, 0.95);
            // Each note in tune to 1 cent over 0.3 s from 20 ms after its start.
            for (int m : h.midi) {
                const double f = pitch_test::keyFrequency(keyOf(m));
                const double heard = audio_test::peakFrequency(left, kRate, f, ideal + 960, 14400);
                EXPECT_LE(std::abs(audio_test::cents(heard, f)), 1.0)
                    << "note " << m << " heard at " << heard;
            }
            // Nothing at all before the step's beat and sound right after it.
            const double before = audio_test::rms(std::span(left).subspan(ideal - 480, 400));
            const double after = audio_test::rms(std::span(left).subspan(ideal + 48, 2400));
            EXPECT_GT(after, 2 * before);
        }
    }
};

TEST_F(ExerciseAudioTest, AnIntervalSoundsItsTwoNotesOnTheirBeats) {
    练习进度::通过(练习种类::音程, 8);  // level 9: up, down and together
    for (int i = 0; i < 6; ++i) {
        auto* p = open("音程");
        ASSERT_NE(p, nullptr);
        SCOPED_TRACE("notes " + std::to_string(p->题().音[0]) + " " +
                     std::to_string(p->题().音[1]));
        hearQuestion(0.8);
        click(named("返回"));
        e().frame();
        click(list()->UI对象.at("返回").对象);
        e().frame();
    }
}

TEST_F(ExerciseAudioTest, AChordsNotesStartTogetherAndAScaleClimbsOnItsBeats) {
    练习进度::通过(练习种类::和弦, 9);
    练习进度::通过(练习种类::音阶, 9);
    for (int i = 0; i < 4; ++i) {
        auto* p = open("和弦");
        ASSERT_NE(p, nullptr);
        hearQuestion(p->题().方式 == 练习::奏法::同时 ? 0.8 : 0.5);
        click(named("返回"));
        e().frame();
        click(list()->UI对象.at("返回").对象);
        e().frame();
    }
    auto* p = open("音阶");
    ASSERT_NE(p, nullptr);
    hearQuestion(0.45);
}

// After a verdict, "再听答案" plays the question's notes again, from the press.
TEST_F(ExerciseAudioTest, TheVerdictsReplaySoundsTheAnswerAgain) {
    auto* p = open("音程");
    ASSERT_NE(p, nullptr);
    listen();
    answer(p->题().答案);
    e().runFor(3.0);           // the answer played at the verdict rings away
    click(named("再听一遍"));  // runs the frame that takes the click: the replay starts there
    const double t0 = e().time();
    e().runFor(2.5);
    check(schedule(p->题(), 0.8), t0);
}

}  // namespace

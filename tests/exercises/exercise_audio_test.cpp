// The exercises as a listener hears them: the rendered audio of a question holds exactly its
// notes, each starting on its beat (a chord's notes together) at its key's pitch to 1 cent; the
// verdict's replay sounds the question again.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <span>

#include "engine/audio/mixer.h"
#include "engine/audio/wav.h"
#include "exercise_fixture.h"
#include "pitch/heard_keys.h"  // tests/pitch
#include "pitch/key_clips.h"
#include "services/练习进度.h"
#include "support/signal_analysis.h"

namespace {

constexpr double kRate = eng::Mixer::kRate;

using pitch_test::addClip;
using pitch_test::energyOf;
using pitch_test::fitGains;
using pitch_test::Onset;
using pitch_test::onsetNear;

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

    // Step by step, each step's notes are found and fitted in the mix with what came before
    // taken out, then taken out themselves: the notes of a sampled instrument ring on under the
    // next ones, and what is left must be next to nothing.
    void check(const std::vector<Heard>& expected, double t0) {
        const std::vector<float> left = audio_test::leftChannel(mixer->captured());
        auto sampleOf = [&](double t) {
            return static_cast<size_t>(std::llround((t0 + t + mixer->lookAhead()) * kRate));
        };
        ASSERT_GT(left.size(), sampleOf(expected.back().at + 0.45));
        std::vector<double> rest(left.begin(), left.end());  // the mix, found notes taken out
        struct Found {
            size_t at;
            std::vector<int> keys;
            std::vector<double> gains;
            size_t length;  // to the next step
        };
        std::vector<Found> found;
        for (size_t s = 0; s < expected.size(); ++s) {
            const auto& h = expected[s];
            SCOPED_TRACE("step at " + std::to_string(h.at) + " s");
            const size_t ideal = sampleOf(h.at);
            const size_t length =
                s + 1 < expected.size() ? sampleOf(expected[s + 1].at) - ideal : size_t(kRate);
            std::vector<int> want;
            for (int m : h.midi)
                want.push_back(keyOf(m));
            // Nothing at all before the step's beat and sound right after it.
            EXPECT_LT(energyOf(rest, ideal - 480, 400), 1e-6 * energyOf(rest, ideal + 48, 2400));
            // The step starts on its beat (to 1 ms), its notes together: the mix there is the
            // sum of their recordings started on one sample.
            const Onset onset = onsetNear(rest, ideal, want);
            EXPECT_LE(std::abs(onset.at - static_cast<long>(ideal)), 48)
                << "off its beat by " << (onset.at - long(ideal)) / 48.0 << " ms";
            EXPECT_GT(onset.match, 0.999);
            if (onset.at < 0) continue;
            const size_t at = static_cast<size_t>(onset.at);
            const double before = energyOf(rest, at, length);
            const auto gains = fitGains(rest, at, length, want);
            for (size_t i = 0; i < want.size(); ++i)
                addClip(rest, at, want[i], -gains[i]);
            // What is left where the step sounds: the mix held exactly these keys' recordings,
            // unaltered (another key, a key missing or a resampled one would leave its sound).
            EXPECT_LT(energyOf(rest, at, length), 1e-4 * before)
                << "the step's notes are not their recordings";
            found.push_back({at, want, gains, length});
        }
        // Each note in tune to 1 cent, measured alone (the others taken out) from 0.15 s after
        // its start over 0.8 s, as the sounds are measured when they are made.
        for (const auto& f : found)
            for (size_t i = 0; i < f.keys.size(); ++i) {
                std::vector<double> alone = rest;
                addClip(alone, f.at, f.keys[i], f.gains[i]);
                const std::vector<float> mono(alone.begin(), alone.end());
                const double want = pitch_test::keyFrequency(f.keys[i]);
                const double heard =
                    audio_test::peakFrequency(mono, kRate, want, f.at + 7200, 38400);
                EXPECT_LE(std::abs(audio_test::cents(heard, want)), 1.0)
                    << "key " << f.keys[i] << " heard at " << heard;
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

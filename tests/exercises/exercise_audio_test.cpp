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
#include "services/练习进度.h"
#include "support/signal_analysis.h"

namespace {

constexpr double kRate = eng::Mixer::kRate;

// A key's sound file (the piano's, the default timbre), read once.
const std::vector<float>& clipOf(int key) {
    static std::map<int, std::vector<float>> clips;
    auto [it, fresh] = clips.try_emplace(key);
    if (fresh) {
        std::string error;
        auto clip = eng::readWav(
            std::filesystem::path(TINGLI_TEST_ASSETS) / "音感" / (std::to_string(key) + ".wav"),
            &error);
        EXPECT_NE(clip, nullptr) << error;
        if (clip && clip->channels == 1) it->second = clip->samples;
    }
    return it->second;
}

// Where the notes of a step start in the mix near `around`: the lag within 30 ms at which the
// first 40 ms of their sound files, summed as if started on one sample, match the output best,
// and how well (the cosine of the two, 1 for a perfect match).
struct Onset {
    long at = -1;
    double match = 0;
};
Onset onsetNear(const std::vector<double>& x, size_t around, const std::vector<int>& keys) {
    const size_t n = static_cast<size_t>(0.04 * kRate), span = static_cast<size_t>(0.03 * kRate);
    std::vector<double> sum(n, 0.0);
    for (int key : keys) {
        const auto& clip = clipOf(key);
        if (clip.size() < n) return {};
        for (size_t i = 0; i < n; ++i)
            sum[i] += clip[i];
    }
    double sumEnergy = 0;
    for (double v : sum)
        sumEnergy += v * v;
    Onset best;
    for (size_t s = around - span; s <= around + span && s + n <= x.size(); ++s) {
        double dot = 0, energy = 0;
        for (size_t i = 0; i < n; ++i) {
            dot += x[s + i] * sum[i];
            energy += x[s + i] * x[s + i];
        }
        const double score = energy > 0 ? dot / std::sqrt(energy * sumEnergy) : 0;
        if (score > best.match) best = {static_cast<long>(s), score};
    }
    return best;
}

// The gains at which the keys' sound files, all started at `at`, best make up x[at, at + length)
// (least squares), so that they can be taken out of the mix.
std::vector<double> fitGains(const std::vector<double>& x, size_t at, size_t length,
                             const std::vector<int>& keys) {
    const size_t k = keys.size();
    std::vector<std::vector<double>> a(k, std::vector<double>(k + 1, 0.0));  // [A | b]
    for (size_t i = 0; i < length && at + i < x.size(); ++i)
        for (size_t r = 0; r < k; ++r) {
            const auto& cr = clipOf(keys[r]);
            const double vr = i < cr.size() ? cr[i] : 0.0;
            a[r][k] += vr * x[at + i];
            for (size_t c = 0; c < k; ++c) {
                const auto& cc = clipOf(keys[c]);
                a[r][c] += vr * (i < cc.size() ? cc[i] : 0.0);
            }
        }
    for (size_t c = 0; c < k; ++c)  // Gauss-Jordan; the clips of distinct keys are independent
        for (size_t r = 0; r < k; ++r)
            if (r != c && a[c][c] != 0) {
                const double f = a[r][c] / a[c][c];
                for (size_t j = c; j <= k; ++j)
                    a[r][j] -= f * a[c][j];
            }
    std::vector<double> g(k, 0.0);
    for (size_t r = 0; r < k; ++r)
        g[r] = a[r][r] != 0 ? a[r][k] / a[r][r] : 0.0;
    return g;
}

void addClip(std::vector<double>& x, size_t at, int key, double gain) {
    const auto& clip = clipOf(key);
    for (size_t i = 0; i < clip.size() && at + i < x.size(); ++i)
        x[at + i] += gain * clip[i];
}

double energyOf(const std::vector<double>& x, size_t at, size_t length) {
    double e = 0;
    for (size_t i = at; i < at + length && i < x.size(); ++i)
        e += x[i] * x[i];
    return e;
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

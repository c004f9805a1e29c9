// The onset finders on recordings made by hand, and on one the server played: one clip struck
// again and again over its own ring, as the pitch test's countdown plays a piano key every second.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/audio/wav.h"
#include "monitor_recorder.h"
#include "onsets.h"

namespace {

constexpr size_t kRate = soundtest::MonitorRecorder::kRate;

// A struck string: a short bright attack, then a tone that rings down over `ring` seconds.
std::vector<float> struckClip(double ring, double seconds) {
    std::vector<float> c(size_t(seconds * kRate));
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> noise(-1, 1);
    for (size_t i = 0; i < c.size(); ++i) {
        const double t = double(i) / kRate;
        const double attack = t < 0.004 ? 0.5 * noise(rng) * (1 - t / 0.004) : 0;
        c[i] = float(0.6 * std::exp(-t / ring) * std::sin(2 * M_PI * 392 * t) + attack);
    }
    return c;
}

// What a device that fell behind leaves in the recording at a point: silence that holds back
// everything after it, silence over what was due (the rest stays on time), or samples dropped
// with no silence (everything after comes sooner).
enum class Fault { none, silenceHeldBack, silenceOverDue, dropped };

// The clip at each start, over a faint hiss, with `length` samples of the fault at `at`.
std::vector<float> mixAt(const std::vector<float>& clip, const std::vector<size_t>& starts,
                         float gain, size_t total, Fault fault = Fault::none, size_t at = 0,
                         size_t length = 0) {
    std::vector<float> x(total);
    std::mt19937 rng(11);
    std::normal_distribution<float> hiss(0, 1e-4F);
    for (auto& v : x)
        v = hiss(rng);
    for (size_t s : starts)
        for (size_t i = 0; i < clip.size() && s + i < x.size(); ++i)
            x[s + i] += gain * clip[i];
    const auto from = x.begin() + long(at);
    switch (fault) {
        case Fault::none:
            break;
        case Fault::silenceHeldBack:
            x.insert(from, length, 0.0F);
            break;
        case Fault::silenceOverDue:
            std::fill(from, from + long(length), 0.0F);
            break;
        case Fault::dropped:
            x.erase(from, from + long(length));
            break;
    }
    x.resize(total);
    return x;
}

TEST(RepeatedClipStarts, FindsEveryStrikeToTheSampleHoweverLongTheClipRings) {
    struct Case {
        const char* name;
        double ring;
        float gain;
        Fault fault = Fault::none;
        size_t at = 0, length = 0;
    };
    const Case cases[] = {
        {"rings on for seconds, like a low piano key", 3.0, 0.35F},
        {"rings on, quiet", 3.0, 0.05F},
        {"dies within 100 ms, like a beep", 0.1, 0.5F},
        {"a 1 ms gap in the first ring", 3.0, 0.35F, Fault::silenceHeldBack, 40000, 48},
        {"a 7 ms gap in the second ring", 3.0, 0.35F, Fault::silenceHeldBack, 100000, 336},
        {"a 20 ms gap in the first ring", 3.0, 0.35F, Fault::silenceHeldBack, 60000, 960},
        {"a 7 ms gap over what was due", 3.0, 0.35F, Fault::silenceOverDue, 50000, 336},
        {"5 samples dropped in the first ring", 3.0, 0.35F, Fault::dropped, 60000, 5},
        {"2 ms dropped in the second ring", 3.0, 0.35F, Fault::dropped, 110000, 96},
    };
    const std::vector<size_t> struck{24000 + 137, 72000 + 138, 120000 + 136};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto clip = struckClip(c.ring, 2.5);
        const auto x = mixAt(clip, struck, c.gain, 4 * kRate, c.fault, c.at, c.length);
        std::vector<size_t> heard = struck;
        for (auto& s : heard)
            if (s >= c.at && c.fault == Fault::silenceHeldBack)
                s += c.length;
            else if (s >= c.at && c.fault == Fault::dropped)
                s -= c.length;
        EXPECT_EQ(soundtest::repeatedClipStarts(x, clip, 12000, 3), heard);
    }
}

TEST(RepeatedClipStarts, AStrikeOverTheLastOnesRingIsWhatTheLevelRuleMisses) {
    // The reason the fitted search exists: the second strike is not 12 dB over the first's ring.
    const auto clip = struckClip(3.0, 2.5);
    const std::vector<size_t> starts{24000, 72000, 120000};
    const auto x = mixAt(clip, starts, 0.35F, 4 * kRate);
    EXPECT_LT(soundtest::coarseOnsets(x, 12000).size(), 3U);
}

TEST(RepeatedClipStarts, WhatATakeOutLeftOverIsNoStrike) {
    // Where the take-out could not follow the ring (a server that ran the stream dry in a way
    // the follower misses), what is left rings on past the earliest the next strike may come:
    // a strike must rise over it, not merely stand above the floor.
    const auto clip = struckClip(3.0, 2.5);
    const std::vector<size_t> struck{24000, 72000, 120000};
    auto x = mixAt(clip, struck, 0.35F, 4 * kRate);
    for (size_t i = 24000 + kRate / 4; i < 72000 - kRate / 20; ++i)
        x[i] += 0.1F * float(std::sin(2 * M_PI * 523 * double(i) / kRate));
    EXPECT_EQ(soundtest::repeatedClipStarts(x, clip, 12000, 3, 0.5), struck);
}

TEST(RepeatedClipStarts, FindsTheCountdownARestartedServerPlayedUnderLoad) {
    // Recorded from a private server's monitor beside a parallel build: the three beeps of key
    // 15, 1 s apart. The second one's attack rises slowly out of the first one's ring, and its
    // third millisecond is a hair under the floor on its own; it was missed once.
    std::string error;
    const auto x = eng::readWav(TINGLI_TEST_RECORDINGS "/restart-beeps.wav", &error);
    const auto clip = eng::readWav(TINGLI_TEST_ASSETS "/音感/15.wav", &error);
    ASSERT_TRUE(x && clip) << error;
    EXPECT_EQ(soundtest::repeatedClipStarts(x->samples, clip->samples, 0, 3, 0.5),
              (std::vector<size_t>{6315, 6315 + kRate, 6315 + 2 * kRate}));
}

TEST(RepeatedClipStarts, StopsAtTheStrikesThereAre) {
    const auto clip = struckClip(0.5, 1.0);
    const auto x = mixAt(clip, {30000}, 0.3F, 3 * kRate);
    EXPECT_EQ(soundtest::repeatedClipStarts(x, clip, 0, 3), std::vector<size_t>{30000});
    EXPECT_TRUE(soundtest::repeatedClipStarts(std::vector<float>(kRate), clip, 0, 3).empty());
}

}  // namespace

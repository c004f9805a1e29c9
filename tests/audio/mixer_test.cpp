// The mixer rendered offline: where a voice lands, how voices sum, and how volume, loop, pause,
// stop and is-playing behave, all at the documented samples.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/mixer.h"
#include "support/signal_analysis.h"

namespace {

using eng::AudioClip;
using eng::Mixer;

// Each test builds its own mixer, sets the engine time with update(), issues play and control
// calls that are stamped against that time, then renders and inspects single output samples. An
// update() must therefore come before the control call it dates. Controls are issued before the
// samples they affect are rendered, since a finished block cannot change. Clips with constant or
// rising values let one sample reveal both the gain and the clip position, and at() turns an
// engine time into the index where a sequenced event should be heard.
constexpr eng::AudioPlacement kSeq = eng::AudioPlacement::Sequenced;

// The offline mixer's look-ahead, seconds.
double lookAhead() {
    // Read once from a default mixer and kept, so expected positions follow the mixer's own value
    // instead of a copied number.
    static const double seconds = Mixer().lookAhead();
    return seconds;
}

// A mono clip whose frame i holds `first + i * step`, so every output sample tells which clip
// frame it came from.
std::shared_ptr<const AudioClip> ramp(size_t frames, float first = 0.5f, float step = 0) {
    // With the default step of 0 the clip is a constant level, which is enough for finding onsets
    // and gains.
    auto c = std::make_shared<AudioClip>();
    for (size_t i = 0; i < frames; ++i)
        c->samples.push_back(first + step * static_cast<float>(i));
    return c;
}

std::vector<float> left(Mixer& m, size_t frames) {
    return audio_test::leftChannel(m.render(frames));
}

// The result counts from the mixer's first rendered sample, so it indexes a buffer directly only
// when that buffer is the first render.
int64_t at(double engineTime) {
    return std::llround((engineTime + lookAhead()) * 48000);
}

TEST(MixerPlacement, ASequencedVoiceStartsAtItsTimePlusTheLookAhead) {
    for (double t : {0.0, 0.1234567, 1.0 / 3, 0.5}) {
        Mixer m;
        m.play(ramp(100), 1, false, t, kSeq);
        auto out = left(m, 48000);
        EXPECT_EQ(audio_test::firstAbove(out, 0.1f), at(t)) << t;
        EXPECT_FLOAT_EQ(out[at(t) + 99], 0.5f) << t;
        EXPECT_EQ(out[at(t) + 100], 0.f) << t;
    }
}

// Times off the sample grid check the rounding: 0.0323457 s is 1552.59 samples, so the voice must
// start at 1553.
TEST(MixerPlacement, AnImmediateVoiceStartsAtTheSampleOfItsFrameTimeWithoutLookAhead) {
    // The click is handled in the frame at t; the mixer was last updated a frame before.
    for (double t : {0.02, 0.0123457 + 0.02, 1.0 / 3, 0.5}) {
        Mixer m;
        m.update(t - 0.02);
        m.play(ramp(100, 0.5f, 0.001f), 1, false, t, eng::AudioPlacement::Immediate);
        auto out = left(m, 48000);
        const int64_t at = std::llround(t * 48000);
        EXPECT_EQ(audio_test::firstAbove(out, 0.1f), at) << t;
        EXPECT_FLOAT_EQ(out[at], 0.5f) << t << ": from the clip's first frame";
    }
}

// Samples 0 to 999 are already out, so the voice moves to sample 1000, which is out[0] here. Its
// frames are not skipped to catch up: out[99] is still clip frame 99, at 0.599.
TEST(MixerPlacement, AnImmediateVoiceWhoseSampleWasRenderedStartsWholeInTheNextBlock) {
    Mixer m;
    m.render(1000);
    m.play(ramp(100, 0.5f, 0.001f), 1, false, 0.0, eng::AudioPlacement::Immediate);
    auto out = left(m, 2000);
    EXPECT_EQ(audio_test::firstAbove(out, 0.1f), 0);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_NEAR(out[99], 0.5f + 0.099f, 1e-6);
}

TEST(MixerPlacement, AStartTimeLongPastStartsAtTheLatestFrame) {
    Mixer m;
    m.update(0.5);
    m.play(ramp(100), 1, false, 0.0, kSeq);  // 0 s plus the look-ahead is long before 0.5 s
    auto out = left(m, 48000);
    EXPECT_EQ(audio_test::firstAbove(out, 0.1f), 24000);
}

// The look-ahead has to cover the 30 ms of lateness. Otherwise the start would be moved up to the
// latest frame, sample 11040, as in the test above.
TEST(MixerPlacement, ALateRequestStillLandsOnItsOwnTime) {
    // A routine due at 0.2 s that resumed in a frame at 0.23 s asks for its due time.
    Mixer m;
    m.update(0.23);
    m.play(ramp(100), 1, false, 0.2, kSeq);
    auto out = left(m, 24000);
    EXPECT_EQ(audio_test::firstAbove(out, 0.1f), at(0.2));
}

TEST(MixerMixing, OverlappingVoicesSumWithTheirVolumes) {
    Mixer m;
    m.play(ramp(2000, 0.25f), 1, false, 0, kSeq);
    m.play(ramp(2000, 0.5f), 0.5f, false, 0.01, kSeq);
    auto out = left(m, 12000);
    EXPECT_FLOAT_EQ(out[at(0) + 10], 0.25f);
    EXPECT_FLOAT_EQ(out[at(0.01) + 10], 0.25f + 0.25f);
    // The second voice began 480 samples later, so it alone still sounds here, at 0.5 times 0.5.
    EXPECT_FLOAT_EQ(out[at(0) + 2000 + 10], 0.25f);  // the first has ended
}

TEST(MixerMixing, StereoKeepsItsSidesAndMonoFeedsBoth) {
    auto stereo = std::make_shared<AudioClip>();
    stereo->channels = 2;
    stereo->samples = {0.25f, -0.5f, 0.25f, -0.5f};
    Mixer m;
    m.play(stereo, 1, false, 0, kSeq);
    m.play(ramp(2, 0.125f), 1, false, 0, kSeq);
    auto out = m.render(5000);
    // The output is interleaved: even indices are left (0.25 + 0.125), odd ones right (-0.5 +
    // 0.125).
    EXPECT_FLOAT_EQ(out[2 * at(0)], 0.375f);
    EXPECT_FLOAT_EQ(out[2 * at(0) + 1], -0.375f);
}

TEST(MixerMixing, AClipAtAnotherRateIsConvertedToTheMixRate) {
    auto slow = std::make_shared<AudioClip>();
    slow->sampleRate = 24000;
    slow->samples.assign(1200, 0.5f);  // 50 ms
    Mixer m;
    m.play(slow, 1, false, 0, kSeq);
    auto out = left(m, 12000);
    // 1200 frames at 24 kHz fill 2400 output samples, so this is the middle of the clip and index
    // 2400 is the first silent one.
    EXPECT_NEAR(out[at(0) + 1200], 0.5f, 1e-3);
    EXPECT_NEAR(out[at(0) + 2390], 0.5f, 0.05);
    EXPECT_EQ(out[at(0) + 2400], 0.f);
}

TEST(MixerLoop, ALoopingVoiceWrapsAndFinishesItsPassWhenLoopingEnds) {
    Mixer m;
    auto id = m.play(ramp(10, 0.1f, 0.01f), 1, true, 0, kSeq);
    auto out = left(m, static_cast<size_t>(at(0) + 35));
    for (int k = 0; k < 35; ++k)
        EXPECT_NEAR(out[at(0) + k], 0.1f + 0.01f * (k % 10), 1e-6) << k;

    // Stop looping at 0.0501 s: the pass under way at its stamp plays out, then silence.
    m.update(0.0501);
    m.setLoop(id, false);
    auto more = left(m, 48000);
    // The second render begins 35 samples after the voice's start, so positions in it are taken
    // relative to base.
    const int64_t base = at(0) + 35, stamp = at(0.0501) - base;
    // Samples left in the pass under way: a stamp 2405 samples after the start is at frame 5,
    // leaving 5. A stamp exactly on a wrap leaves a whole pass of 10.
    const int64_t remaining = 10 - (at(0.0501) - at(0)) % 10;
    EXPECT_NEAR(more[stamp + remaining - 1], 0.19f, 1e-6);
    EXPECT_EQ(more[stamp + remaining], 0.f);
    // The ending is already rendered, yet the voice still counts as playing, because isPlaying
    // goes by engine time and not by render progress.
    EXPECT_TRUE(m.isPlaying(id));
    // Heard a look-ahead after its stamp, so it plays until then.
    m.update(0.0501 + lookAhead() + static_cast<double>(remaining) / 48000 - 0.001);
    EXPECT_TRUE(m.isPlaying(id));
    m.update(0.0501 + lookAhead() + static_cast<double>(remaining) / 48000 + 0.001);
    EXPECT_FALSE(m.isPlaying(id));
}

TEST(MixerControl, VolumeChangesRampToTheNewLevelAtTheirStamp) {
    Mixer m;
    auto id = m.play(ramp(48000), 1, false, 0, kSeq);
    m.update(0.1);
    m.setVolume(id, 0.5f);
    auto out = left(m, 24000);
    EXPECT_FLOAT_EQ(out[at(0.1) - 1], 0.5f);
    EXPECT_LT(out[at(0.1) + 40], 0.5f);
    EXPECT_GT(out[at(0.1) + 40], 0.25f);
    // The ramp must be complete within 200 samples, about 4 ms.
    EXPECT_FLOAT_EQ(out[at(0.1) + 200], 0.25f);
}

TEST(MixerControl, StopFadesOutAtItsStampAndEndsPlayingAtOnce) {
    Mixer m;
    auto id = m.play(ramp(96000), 1, true, 0, kSeq);
    m.update(0.2);
    EXPECT_TRUE(m.isPlaying(id));
    m.stop(id);
    // The answer changes at once, although the sound itself lasts until the stamp is rendered.
    EXPECT_FALSE(m.isPlaying(id));
    auto out = left(m, 48000);
    EXPECT_FLOAT_EQ(out[at(0.2) - 1], 0.5f);
    EXPECT_LT(out[at(0.2) + 48], 0.5f);
    // The fade must be over within 96 samples, 2 ms. The clip loops, so only the stop can cause
    // this silence.
    for (int64_t i = at(0.2) + 96; i < 48000; i += 97)
        ASSERT_EQ(out[i], 0.f) << i;
    m.update(1.0);
    EXPECT_EQ(m.voiceCount(), 0u);
}

// About 2400 frames play before the pause, so the resumed voice must read near 0.124. Had the
// position run on through the quarter second of silence, it would read near 0.244. Unlike a stop,
// the pause is silent from its very stamp.
TEST(MixerControl, PauseHoldsThePositionAndResumeContinuesFromIt) {
    Mixer m;
    auto id = m.play(ramp(48000, 0.1f, 1e-5f), 1, false, 0, kSeq);
    m.update(0.05);
    m.pause(id);
    EXPECT_FALSE(m.isPlaying(id));
    m.update(0.3);
    m.resume(id);
    EXPECT_TRUE(m.isPlaying(id));
    auto out = left(m, 48000);
    const int64_t p = at(0.05), r = at(0.3), played = p - at(0);
    EXPECT_NEAR(out[p - 1], 0.1f + 1e-5f * (played - 1), 1e-6);
    EXPECT_EQ(out[p], 0.f);
    EXPECT_EQ(out[r - 1], 0.f);
    EXPECT_NEAR(out[r], 0.1f + 1e-5f * played, 1e-6);
}

TEST(MixerControl, IsPlayingEndsWhenTheEngineTimeReachesTheLastSample) {
    Mixer m;
    auto id = m.play(ramp(4800), 1, false, 0, kSeq);  // 0.1 s, heard a look-ahead after 0 s
    const double end = lookAhead() + 0.1;
    EXPECT_TRUE(m.isPlaying(id));
    m.update(lookAhead() / 2);
    EXPECT_TRUE(m.isPlaying(id)) << "scheduled counts as playing";
    m.update(end - 0.001);
    EXPECT_TRUE(m.isPlaying(id));
    m.update(end);
    EXPECT_FALSE(m.isPlaying(id));
    EXPECT_EQ(m.voiceCount(), 1u) << "kept until the audio side has let go";
    // Rendering past the voice's end comes first; the update after it can then drop the voice.
    m.render(12000);
    m.update(0.25);
    EXPECT_EQ(m.voiceCount(), 0u);
}

TEST(MixerControl, NothingToPlayIsNeverPlaying) {
    Mixer m;
    auto empty = std::make_shared<AudioClip>();
    // Even requests with nothing to play get distinct ids, so later calls on them stay harmless to
    // other voices.
    auto a = m.play(nullptr, 1, false, 0, kSeq), b = m.play(empty, 1, true, 0, kSeq);
    EXPECT_NE(a, b);
    EXPECT_FALSE(m.isPlaying(a));
    EXPECT_FALSE(m.isPlaying(b));
    m.stop(a);
    m.resume(b);
    EXPECT_FALSE(m.isPlaying(12345));
    auto out = left(m, 9600);
    EXPECT_EQ(audio_test::firstAbove(out, 0.f), -1);
}

TEST(MixerCapture, FollowingEngineTimeRecordsTheRunAndItsTail) {
    Mixer m;
    m.followEngineTime(true);
    for (int f = 0; f <= 10; ++f) {
        if (f == 5) m.play(ramp(4800), 1, false, 5 / 60.0, kSeq);
        m.update(f / 60.0);
    }
    // In this mode update() does the rendering itself: 10/60 s at 48 kHz is 8000 frames.
    EXPECT_EQ(m.renderedFrames(), 8000);
    auto file = std::filesystem::path(testing::TempDir()) / "capture.wav";
    std::string error;
    ASSERT_TRUE(m.writeCapture(file, 2.0, &error)) << error;
    // Read after writeCapture, which renders the tail beyond the last update.
    auto out = audio_test::leftChannel(m.captured());
    EXPECT_EQ(audio_test::firstAbove(out, 0.1f), at(5 / 60.0));
    EXPECT_GE(static_cast<int64_t>(out.size()), at(5 / 60.0) + 4800) << "the tail was rendered";
    // A full 2 s of tail would add 96000 frames; the capture must instead end within 0.1 s of the
    // voice's end.
    EXPECT_LT(static_cast<int64_t>(out.size()), at(5 / 60.0) + 4800 + 4800);
}

}  // namespace

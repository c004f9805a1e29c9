// The engine's sound timing against a real sound server (a private PulseAudio server with a null
// sink, its monitor recorded): right after the stream connects, a routine's sequence starts
// within the look-ahead plus one buffer and keeps its 1 s grid to a millisecond, and a sound
// played outside a routine starts in the next block; idle and with every core busy.
// TINGLI_SOUND_SERVER_TESTS=off skips these tests; otherwise a missing server is a failure.
#include <gtest/gtest.h>

#include <cstdio>

#include "real_time_run.h"

namespace {

void expectTiming(bool loaded) {
    std::string why;
    if (!soundtest::soundServerTestsEnabled(&why)) GTEST_SKIP() << why;
    soundtest::RunOptions o;
    o.loaded = loaded;
    o.seed = loaded ? 2 : 1;
    soundtest::RunResult r = soundtest::measureRun(o);
    ASSERT_TRUE(r.error.empty()) << r.error;
    const double ms = 1e-3;
    std::printf(
        "first onset %.1f ms after the request (look-ahead %.1f ms, buffer %.1f ms), "
        "worst step %.3f ms, click %.1f ms, synced %.2f s after opening, %d re-syncs\n",
        r.firstLatency / ms, r.lookAhead / ms, r.buffer / ms, r.worstStepError / ms,
        r.immediateLatency / ms, r.syncedAfter, r.resyncs);
    SCOPED_TRACE("look-ahead " + std::to_string(r.lookAhead / ms) + " ms, buffer " +
                 std::to_string(r.buffer / ms) + " ms, synced " + std::to_string(r.syncedAfter) +
                 " s after opening");

    // The recording is timed to about a millisecond: allow that much before the look-ahead.
    EXPECT_GE(r.firstLatency, r.lookAhead - 2 * ms);
    EXPECT_LE(r.firstLatency, r.lookAhead + r.buffer + 5 * ms);
    ASSERT_EQ(r.stepErrors.size(), 3u);
    for (size_t i = 0; i < r.stepErrors.size(); ++i)
        EXPECT_LE(std::abs(r.stepErrors[i]), 1 * ms) << "beat " << i + 1;
    // The next block the device renders, then its buffer.
    EXPECT_GE(r.immediateLatency, -2 * ms);
    EXPECT_LE(r.immediateLatency, 2 * r.buffer + 5 * ms);
}

TEST(SoundServer, SequenceAndClickLandOnTimeWhenIdle) {
    expectTiming(false);
}

TEST(SoundServer, SequenceAndClickLandOnTimeWithEveryCoreBusy) {
    expectTiming(true);
}

}  // namespace

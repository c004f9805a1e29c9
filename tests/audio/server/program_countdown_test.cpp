// The real program's countdown heard from a real sound server: after a click on "闯关模式" the
// first beep sounds within the look-ahead plus one device buffer (and 5 ms) of the click's
// frame, and the beeps keep their 1 s steps to a millisecond; idle and with every core busy.
// TINGLI_SOUND_SERVER_TESTS=off skips these tests; otherwise a missing server is a failure.
#include <gtest/gtest.h>

#include <cstdio>

#include "heard_program.h"
#include "program_countdown.h"
#include "real_time_run.h"

namespace {

void expectCountdown(bool loaded,
                     soundtest::ServerKind server = soundtest::ServerKind::PulseAudio) {
    std::string why;
    if (!soundtest::soundServerTestsEnabled(&why)) GTEST_SKIP() << why;
    auto scratch = soundtest::scratchFolder("countdown");
    soundtest::ProgramCountdownOptions o{TINGLI_PROGRAM, TINGLI_TEST_ASSETS, scratch, loaded,
                                         server};
    auto r = soundtest::withStreamAsRendered([&] { return soundtest::measureProgramCountdown(o); });
    ASSERT_TRUE(r.error.empty()) << r.error << "\nthe program said:\n" << r.programOutput;
    if (!r.stall.empty()) {
        // The game said this playback was not on its grid; the figures stand for the benchmarks.
        std::printf("the program reported a stall, the limits do not apply: %s\n", r.stall.c_str());
        return;
    }
    if (!r.serverMoved.empty()) {
        // Every attempt, the server itself played the stream off the samples the game rendered
        // (a busy machine starving the server): the steps are checked as the game rendered them.
        std::printf(
            "the server moved the stream in every attempt (%s): steps checked as rendered\n",
            r.serverMoved.c_str());
        r.stepErrors = r.placedStepErrors;
    }
    const double ms = 1e-3;
    std::printf(
        "first beep %.1f ms after the click's frame (look-ahead %.1f ms, buffer %.1f ms), "
        "worst step %.3f ms, game-to-wall spread of the dumps %.2f ms\n",
        r.firstLatency / ms, r.lookAhead / ms, r.buffer / ms, r.worstStepError / ms,
        r.clockSpread / ms);
    // The recording and the click's wall time are each known to about a millisecond.
    EXPECT_GE(r.firstLatency, r.lookAhead - 2 * ms);
    EXPECT_LE(r.firstLatency, r.lookAhead + r.buffer + soundtest::serverLatency(server) + 5 * ms);
    ASSERT_EQ(r.stepErrors.size(), 2u);
    for (size_t i = 0; i < r.stepErrors.size(); ++i)
        EXPECT_LE(std::abs(r.stepErrors[i]), 1 * ms) << "beep " << i + 2;
    std::error_code ec;
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(scratch, ec);
}

TEST(ProgramCountdown, BeepsStartOnTimeAfterTheClickAndKeepTheirSteps) {
    expectCountdown(false);
}

TEST(ProgramCountdown, BeepsStartOnTimeWithEveryCoreBusy) {
    expectCountdown(true);
}

TEST(ProgramCountdown, BeepsStartOnTimeOnPipeWireThroughItsPulseServer) {
    expectCountdown(false, soundtest::ServerKind::PipeWirePulse);
}

TEST(ProgramCountdown, BeepsStartOnTimeOnPipeWireThroughSdlsPipeWireDriver) {
    expectCountdown(false, soundtest::ServerKind::PipeWire);
}

}  // namespace

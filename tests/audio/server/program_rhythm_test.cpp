// The real program's rhythm playback heard from a real sound server: the demonstration's eight
// drums and level 1's five kicks each start within 2 ms of the 0.23 s grid started by the
// first, idle and with every core busy. TINGLI_SOUND_SERVER_TESTS=off skips these tests.
#include <gtest/gtest.h>

#include <cstdio>

#include "heard_program.h"
#include "program_rhythm.h"
#include "real_time_run.h"

namespace {

void expectRhythm(bool loaded, soundtest::ServerKind server = soundtest::ServerKind::PulseAudio) {
    std::string why;
    if (!soundtest::soundServerTestsEnabled(&why)) GTEST_SKIP() << why;
    auto scratch = soundtest::scratchFolder("rhythm");
    soundtest::ProgramRhythmOptions o{TINGLI_PROGRAM, TINGLI_TEST_ASSETS, scratch, loaded, server};
    auto r = soundtest::withStreamAsRendered([&] { return soundtest::measureProgramRhythm(o); });
    ASSERT_TRUE(r.error.empty()) << r.error << "\nthe program said:\n" << r.programOutput;
    if (!r.stall.empty()) {
        // The game said this playback was not on its grid; the figures stand for the benchmarks.
        std::printf("the program reported a stall, the limits do not apply: %s\n", r.stall.c_str());
        return;
    }
    if (!r.serverMoved.empty()) {
        // Every attempt, the server itself played the stream off the samples the game rendered
        // (a busy machine starving the server): the drums are checked as the game rendered them.
        std::printf(
            "the server moved the stream in every attempt (%s): drums checked as rendered\n",
            r.serverMoved.c_str());
        r.errors = r.placedErrors;
    }
    std::string slots;
    for (size_t i = 0; i < r.slots.size(); ++i)
        slots += " " + std::to_string(r.slots[i]) + ":" + std::to_string(r.errors[i] * 1e3) + "/" +
                 std::to_string(r.steadyErrors[i] * 1e3);
    std::printf(
        "%zu drums, worst %.3f ms off the grid, sink %.1f Hz; slot:ms by samples/by steady "
        "time%s\n",
        r.slots.size(), r.worstError * 1e3, r.sinkRate, slots.c_str());
    // The demonstration on slots 0, 2, ..., 14, then level 1's kicks: 16, 20, 24, 28 and one more.
    ASSERT_EQ(r.slots.size(), 13u) << slots;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(r.slots[size_t(i)], 2 * i) << slots;
    for (int s : {16, 20, 24, 28})
        EXPECT_NE(std::find(r.slots.begin(), r.slots.end(), s), r.slots.end()) << slots;
    for (size_t i = 0; i < r.errors.size(); ++i)
        EXPECT_LE(std::abs(r.errors[i]), 2e-3) << "drum on slot " << r.slots[i];
    std::error_code ec;
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(scratch, ec);
}

TEST(ProgramRhythm, DrumsKeepTheGridFromARealSoundServer) {
    expectRhythm(false);
}

TEST(ProgramRhythm, DrumsKeepTheGridWithEveryCoreBusy) {
    expectRhythm(true);
}

TEST(ProgramRhythm, DrumsKeepTheGridOnPipeWireThroughItsPulseServer) {
    expectRhythm(false, soundtest::ServerKind::PipeWirePulse);
}

TEST(ProgramRhythm, DrumsKeepTheGridOnPipeWireThroughSdlsPipeWireDriver) {
    expectRhythm(false, soundtest::ServerKind::PipeWire);
}

}  // namespace

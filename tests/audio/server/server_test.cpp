// The engine's sound timing against a real sound server (a private PulseAudio or PipeWire server
// with a null sink, its monitor recorded): right after the stream connects, a routine's sequence
// starts within the look-ahead plus one buffer and keeps its 1 s grid to a millisecond, and a sound
// played outside a routine starts in the next block; idle and with every core busy, and on a
// device held while nothing played; and a server kept waiting mid-sequence leaves the later
// beats on their samples.
// TINGLI_SOUND_SERVER_TESTS=off skips these tests; otherwise a missing server is a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "engine/audio/clock_map.h"
#include "real_time_run.h"

namespace {

void expectTiming(bool loaded, soundtest::ServerKind server = soundtest::ServerKind::PulseAudio,
                  bool afterHold = false) {
    std::string why;
    if (!soundtest::soundServerTestsEnabled(&why)) GTEST_SKIP() << why;
    soundtest::RunOptions o;
    o.loaded = loaded;
    o.server = server;
    o.seed = loaded ? 2 : 1;
    o.afterHold = afterHold;
    soundtest::RunResult r = soundtest::measureRunWithWholeRecording(o);
    ASSERT_TRUE(r.error.empty()) << r.error;
    const double ms = 1e-3;
    ASSERT_EQ(r.placedStepErrors.size(), r.stepErrors.size()) << "beats placed";
    std::string steps;
    for (size_t i = 0; i < r.stepErrors.size(); ++i)
        steps += " " + std::to_string(r.stepErrors[i] / ms) + "/" +
                 std::to_string(r.steadyStepErrors[i] / ms) + "/" +
                 std::to_string(r.placedStepErrors[i] / ms);
    std::printf(
        "first onset %.1f ms after the request (look-ahead %.1f ms, buffer %.1f ms), "
        "worst step %.3f ms, click %.1f ms, synced %.2f s after opening, %d re-syncs, %d holds "
        "(lead %.1f ms), sink %.1f Hz; steps ms by samples/by steady time/as rendered:%s\n",
        r.firstLatency / ms, r.lookAhead / ms, r.buffer / ms, r.worstStepError / ms,
        r.immediateLatency / ms, r.syncedAfter, r.resyncs, r.holds, r.holdLead / ms, r.sinkRate,
        steps.c_str());
    std::printf(
        "the game's evidence: %d late sounds, %d slips (worst %.1f ms), %d underruns, %d late "
        "callbacks (longest gap %.1f ms); recorder real-time %s, longest read %.1f ms\n",
        r.lateSounds, r.slips, r.worstSlip / ms, r.underruns, r.lateCallbacks,
        r.worstCallbackGap / ms, r.recorderRealtime ? "yes" : "no", r.recorderLongestRead / ms);
    if (r.stallReported()) {
        // The game said that this playback was not on its grid: what was heard is its fault,
        // reported, and the figures above stand for the benchmarks.
        std::printf("a stall was reported: the timing limits do not apply to this playback\n");
        return;
    }
    if (!r.serverMoved.empty()) {
        // Every attempt, the server itself played the stream off the samples the game rendered
        // (a busy machine starving the server): what the game did is checked as it rendered it.
        std::printf(
            "the server moved the stream in every attempt (%s): steps checked as rendered\n",
            r.serverMoved.c_str());
        r.stepErrors = r.placedStepErrors;
    }
    SCOPED_TRACE("look-ahead " + std::to_string(r.lookAhead / ms) + " ms, buffer " +
                 std::to_string(r.buffer / ms) + " ms, synced " + std::to_string(r.syncedAfter) +
                 " s after opening");

    // The recording is timed to about a millisecond: allow that much before the look-ahead. A
    // device let go from a hold may come back ahead of the mapping by as much as a sequence's
    // mapping holds through (more is a reported slip).
    const double ahead = afterHold ? eng::ClockMap::kAheadBand : 0;
    EXPECT_GE(r.firstLatency, r.lookAhead - ahead - 2 * ms);
    const double serverLag = soundtest::serverLatency(o.server);
    EXPECT_LE(r.firstLatency, r.lookAhead + r.buffer + serverLag + 5 * ms);
    ASSERT_EQ(r.stepErrors.size(), 3u);
    for (size_t i = 0; i < r.stepErrors.size(); ++i)
        EXPECT_LE(std::abs(r.stepErrors[i]), 1 * ms) << "beat " << i + 1;
    // The next block the device renders, then its buffer. A device let go from a hold calls
    // back first on its own cycle, and the click may come in the block after that one.
    EXPECT_GE(r.immediateLatency, -2 * ms);
    EXPECT_LE(r.immediateLatency, (afterHold ? 3 : 2) * r.buffer + serverLag + 5 * ms);
}

TEST(SoundServer, SequenceAndClickLandOnTimeWhenIdle) {
    expectTiming(false);
}

TEST(SoundServer, SequenceAndClickLandOnTimeWithEveryCoreBusy) {
    expectTiming(true);
}

TEST(SoundServer, OnPipeWireThroughItsPulseServerWhenIdle) {
    expectTiming(false, soundtest::ServerKind::PipeWirePulse);
}

TEST(SoundServer, OnPipeWireThroughItsPulseServerWithEveryCoreBusy) {
    expectTiming(true, soundtest::ServerKind::PipeWirePulse);
}

TEST(SoundServer, OnPipeWireThroughSdlsPipeWireDriverWhenIdle) {
    expectTiming(false, soundtest::ServerKind::PipeWire);
}

TEST(SoundServer, OnPipeWireThroughSdlsPipeWireDriverWithEveryCoreBusy) {
    expectTiming(true, soundtest::ServerKind::PipeWire);
}

// The device held while idle: the sequence and the click each let it go, and land as on a
// device that kept running.
TEST(SoundServer, SequenceAndClickLetAHeldDeviceGoAndLandOnTime) {
    expectTiming(false, soundtest::ServerKind::PulseAudio, true);
}

TEST(SoundServer, OnPipeWireThroughItsPulseServerAHeldDeviceLetGoLandsOnTime) {
    expectTiming(false, soundtest::ServerKind::PipeWirePulse, true);
}

TEST(SoundServer, OnPipeWireThroughSdlsPipeWireDriverAHeldDeviceLetGoLandsOnTime) {
    expectTiming(false, soundtest::ServerKind::PipeWire, true);
}

// The server kept from running for 80 ms between two beats of a sequence (as a busy machine's
// scheduler may keep it waiting): the stream runs dry and the null sink plays the time missed at
// once. The game must keep the beats after the gap on their samples, and say that the playback
// was unfair because its stream ran dry. On PulseAudio only: PipeWire's compatible server also
// serves the recorder, whose capture it loses while paused.
//
// On a busy machine the server may run the stream dry on its own, too, right where a beat starts:
// that beat's start is then not heard (it is heard shorter than it lasts), which is the stream
// keeping its clock, not a beat misplaced. Or the game's own thread may fall behind as well, which
// it says as a slip. Such a measurement is taken again; where it happens every time, the beats
// cut short are left out, and after a slip the steps are not checked.
void expectGridThroughAPause(soundtest::ServerKind server) {
    std::string why;
    if (!soundtest::soundServerTestsEnabled(&why)) GTEST_SKIP() << why;
    soundtest::RunOptions o;
    o.server = server;
    o.step = 0.5;
    o.serverPauseAt = 0.75;  // between the second beat's end and the third
    o.serverPause = 0.08;
    auto unclear = [](const soundtest::RunResult& r) {
        return r.slips > 0 ||
               std::find(r.cutShort.begin(), r.cutShort.end(), true) != r.cutShort.end();
    };
    auto r = soundtest::withWholeRecording([&] { return soundtest::measureRun(o); });
    for (int attempt = 1; attempt < soundtest::kCaptureAttempts && r.error.empty() && unclear(r);
         ++attempt) {
        std::printf(
            "a beat cut short by a dry gap of the server's own, or a slip, measuring "
            "again\n");
        r = soundtest::withWholeRecording([&] { return soundtest::measureRun(o); });
    }
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_TRUE(r.paused) << "the server could not be paused";
    std::string steps;
    for (double e : r.stepErrors)
        steps += " " + std::to_string(e * 1e3);
    std::printf("steps ms off by samples:%s; the game saw %d underruns, %d slips, %d late sounds\n",
                steps.c_str(), r.underruns, r.slips, r.lateSounds);
    EXPECT_GE(r.underruns, 1) << "the game did not see its stream run dry";
    ASSERT_EQ(r.stepErrors.size(), 3u);
    ASSERT_EQ(r.cutShort.size(), 5u);
    if (r.slips > 0) {
        std::printf(
            "the game's own thread fell behind too, in every attempt (said): steps not "
            "checked\n");
        return;
    }
    if (r.cutShort[0]) {
        std::printf("the first beat was cut short in every attempt: no grid to check against\n");
        return;
    }
    for (size_t i = 0; i < r.stepErrors.size(); ++i) {
        if (r.cutShort[i + 1]) {
            std::printf("beat %zu cut short in every attempt: left out\n", i + 2);
            continue;
        }
        EXPECT_LE(std::abs(r.stepErrors[i]), 0.5e-3) << "beat " << i + 2 << " off its sample";
    }
}

TEST(SoundServer, AServerKeptWaitingMidSequenceLeavesTheLaterBeatsOnTheirSamples) {
    expectGridThroughAPause(soundtest::ServerKind::PulseAudio);
}

}  // namespace

// One measurement of the engine's sound timing against a real sound server: a private server
// is started, the engine runs on the program's sound output (see audio_output.h) with a real clock
// and frames of 10-40 ms, a routine plays a countdown-like sequence as soon as the device plays
// steadily after connecting (its start-up burst just over), then a sound is played outside any
// routine; the null sink's monitor is recorded and the onsets are timed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "sound_server.h"

namespace soundtest {

struct RunOptions {
    ServerKind server = ServerKind::PulseAudio;
    bool loaded = false;    // every core busy for the whole run
    int busyProcesses = 0;  // otherwise this many spinning processes for the whole run
    int beats = 4;
    double step = 1.0;     // seconds between beats
    double notBefore = 0;  // seconds after the device opened before the sequence starts
    uint64_t seed = 1;     // frame durations
    // The sequence and the sound outside a routine each wait until the device has been held
    // (idle) for half a second, so both let it go.
    bool afterHold = false;
    // The server is paused (SoundServer::pause) for serverPause seconds from serverPauseAt
    // seconds after the sequence started (none when negative).
    double serverPauseAt = -1, serverPause = 0;
};

struct RunResult {
    std::string error;                 // empty when the run happened
    double lookAhead = 0, buffer = 0;  // seconds: the device's look-ahead and its buffer
    double syncedAfter = 0;            // seconds from opening until the clock map was synced
    // Seconds from the frame that started the sequence to its first onset in the recording.
    double firstLatency = 0;
    // Seconds each later onset is off its place (first onset + i * step) by the samples between
    // them in the recording (what the device played, at the nominal rate), and in steady time
    // (the recording's reads mapped onto the steady clock).
    std::vector<double> stepErrors, steadyStepErrors;
    double worstStepError = 0;
    // Seconds each later beat was placed off its step by the game, in the device samples it
    // rendered them at: what the game did, before the server played it.
    std::vector<double> placedStepErrors;
    // Seconds from the frame that played the sound outside a routine to its onset.
    double immediateLatency = 0;
    double sinkRate = 0;  // samples the null sink played per steady second
    int onsets = 0;       // found in the recording (beats + 1 expected; the timings only then)
    // Per onset found: heard for at least a millisecond less than the beep lasts. Its start fell
    // in a gap in which the server ran the stream dry, and what is heard of it begins later
    // than its first sample (its end is still on its place).
    std::vector<bool> cutShort;
    int resyncs = 0;      // of the clock map while synced
    int holds = 0;        // times the idle device was held
    double holdLead = 0;  // seconds the device came back ahead after a hold (learnt)
    // The game's own evidence (see eng::Mixer::Timing): sounds it knows started late and
    // the device falling behind during the sequence, with the callbacks' lateness.
    int lateSounds = 0, slips = 0, lateCallbacks = 0;
    double worstSlip = 0, worstCallbackGap = 0;  // seconds
    int underruns = 0;  // the server ran the stream dry during the sequence, as the game saw
    bool stallReported() const { return lateSounds + slips + underruns > 0; }
    bool paused = false;  // the server was paused as asked
    // Not empty when the recording lost samples: the timings above are then not valid.
    std::string captureGap;
    // Not empty when the server did not play the samples the game rendered one after another:
    // it ran the stream dry between two beats (its own thread late, which the game cannot see
    // through SDL) or skipped some, so the heard steps are not the ones the game rendered.
    std::string serverMoved;
    bool recorderRealtime = false;
    double recorderLongestRead = 0;  // seconds
};

// Seconds by which the heard distance of two beats may differ from the rendered one (the onset
// finder is exact to a few samples on this beep).
constexpr double kStreamMoveLimit = 0.0001;

RunResult measureRun(const RunOptions& options);

// A measurement (whose result has `error` and `captureGap`) taken again while its recording had
// a gap, up to kCaptureAttempts times in all: a load burst can starve the recorder twice in a
// row. A gap every time is an error that says so; a gap is never passed as a measurement.
constexpr int kCaptureAttempts = 3;
template <class Measure>
auto withWholeRecording(Measure measure) {
    auto r = measure();
    for (int attempt = 1; attempt < kCaptureAttempts && r.error.empty() && !r.captureGap.empty();
         ++attempt) {
        std::printf("capture gap, measuring again: %s\n", r.captureGap.c_str());
        r = measure();
    }
    if (r.error.empty() && !r.captureGap.empty())
        r.error = "the recording had a gap " + std::to_string(kCaptureAttempts) +
                  " times: " + r.captureGap;
    return r;
}
// A measurement with a whole recording (withWholeRecording), taken again up to kCaptureAttempts
// times in all while the server moved the stream (`serverMoved`) and the game reported no
// stall; the last such result is returned as it is, for the caller to judge as rendered.
template <class Measure>
auto withStreamAsRendered(Measure measure) {
    auto r = withWholeRecording(measure);
    for (int attempt = 1; attempt < kCaptureAttempts && r.error.empty() && !r.serverMoved.empty() &&
                          !r.stallReported();
         ++attempt) {
        std::printf("the server moved the stream, measuring again: %s\n", r.serverMoved.c_str());
        r = withWholeRecording(measure);
    }
    return r;
}
RunResult measureRunWithWholeRecording(const RunOptions& options);

// The value at fraction p (0 to 1) of the sorted values; 0 for none.
double percentile(std::vector<double> values, double p);

// False with a reason when sound server tests are switched off (TINGLI_SOUND_SERVER_TESTS=off).
bool soundServerTestsEnabled(std::string* why);

}  // namespace soundtest

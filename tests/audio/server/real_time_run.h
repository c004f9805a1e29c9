// One measurement of the engine's sound timing against a real sound server: a private server
// is started, the engine runs on the SDL audio device (PulseAudio driver) with a real clock and
// frames of 10-40 ms, a routine plays a countdown-like sequence as soon as the device plays
// steadily after connecting (its start-up burst just over), then a sound is played outside any
// routine; the null sink's monitor is recorded and the onsets are timed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundtest {

struct RunOptions {
    bool loaded = false;  // every core busy for the whole run
    int beats = 4;
    double step = 1.0;     // seconds between beats
    double notBefore = 0;  // seconds after the device opened before the sequence starts
    uint64_t seed = 1;     // frame durations
};

struct RunResult {
    std::string error;                 // empty when the run happened
    double lookAhead = 0, buffer = 0;  // seconds: the device's look-ahead and its buffer
    double syncedAfter = 0;            // seconds from opening until the clock map was synced
    // Seconds from the frame that started the sequence to its first onset in the recording.
    double firstLatency = 0;
    // Seconds each later onset is off its place (first onset + i * step), in steady time.
    std::vector<double> stepErrors;
    double worstStepError = 0;
    // Seconds from the frame that played the sound outside a routine to its onset.
    double immediateLatency = 0;
    double sinkRate = 0;  // samples the null sink played per steady second
    int onsets = 0;       // found in the recording (beats + 1 expected)
    int resyncs = 0;      // of the clock map while synced
};

RunResult measureRun(const RunOptions& options);

// The value at fraction p (0 to 1) of the sorted values; 0 for none.
double percentile(std::vector<double> values, double p);

// False with a reason when sound server tests are switched off (TINGLI_SOUND_SERVER_TESTS=off).
bool soundServerTestsEnabled(std::string* why);

}  // namespace soundtest

// The real program's rhythm test as a player hears it from a real sound server: in a window on
// a private X display with its sound on a private PulseAudio server, a script fails the pitch
// test and confirms, which starts the rhythm test's playback; the drums are found in the null
// sink's monitor and each is timed against the 0.23 s grid started by the first.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "sound_server.h"

namespace soundtest {

struct ProgramRhythmOptions {
    std::string program;  // the tingli binary
    std::string assets;   // its asset folder
    std::filesystem::path scratch;
    bool loaded = false;  // every core busy for the whole run
    ServerKind server = ServerKind::PulseAudio;
};

struct ProgramRhythmResult {
    std::string error;       // empty when the run happened
    std::vector<int> slots;  // the grid slot (0 to 31) of each drum heard
    // Seconds each drum is off its slot, by the samples between it and the first drum in the
    // recording (what the device played, at the nominal rate), and by the steady clock (the
    // recording's reads mapped onto it).
    std::vector<double> errors, steadyErrors;
    double worstError = 0;
    double sinkRate = 0;     // samples the sink played per steady second, as the recording says
    std::string captureGap;  // the recording lost samples: the figures are not valid
    std::string stall;       // the program said a stall put sounds off their time
    // Not empty when the server did not play the samples the game rendered one after another
    // (see soundtest::RunResult::serverMoved).
    std::string serverMoved;
    std::vector<double> placedErrors;  // the same by the samples the game placed them at
    std::string programOutput;
    bool stallReported() const { return !stall.empty(); }
};

ProgramRhythmResult measureProgramRhythm(const ProgramRhythmOptions& options);

}  // namespace soundtest

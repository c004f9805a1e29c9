// The real program's countdown as a player hears it from a real sound server: the game runs in
// a window on a private X display with its sound on a private PulseAudio server, a script clicks
// "闯关模式" and dumps the screen around the click (each dump carries the frame's game time and
// the wall clock), and the null sink's monitor is recorded; the countdown's three beeps are
// found in the recording and timed against the click.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "sound_server.h"

namespace soundtest {

struct ProgramCountdownOptions {
    std::string program;  // the tingli binary
    std::string assets;   // its asset folder
    std::filesystem::path scratch;
    bool loaded = false;  // every core busy for the whole run
    ServerKind server = ServerKind::PulseAudio;
};

struct ProgramCountdownResult {
    std::string error;                 // empty when the run happened
    double lookAhead = 0, buffer = 0;  // seconds, as the program reported them
    double firstLatency = 0;           // seconds from the click's frame to the first beep
    std::vector<double> stepErrors;    // seconds each later beep is off its 1 s step
    double worstStepError = 0;
    double clockSpread = 0;  // seconds: how far the dumps' wall-minus-game times spread
    std::string captureGap;  // the recording lost samples: the figures are not valid
    std::string stall;       // the program said a stall put sounds off their time
    // Not empty when the server did not play the samples the game rendered one after another
    // (see soundtest::RunResult::serverMoved).
    std::string serverMoved;
    std::vector<double> placedStepErrors;  // the same by the samples the game placed them at
    std::string programOutput;
    bool stallReported() const { return !stall.empty(); }
};

ProgramCountdownResult measureProgramCountdown(const ProgramCountdownOptions& options);

}  // namespace soundtest

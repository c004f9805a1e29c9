// Runs the real program as a player hears it: in a window on a private X display, its sound on
// a private PulseAudio server whose monitor is recorded for the whole run, optionally with every
// core kept busy. The measurements of the countdown and of the rhythm playback build on it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "monitor_recorder.h"
#include "process.h"
#include "sound_server.h"

namespace soundtest {

struct HeardProgram {
    std::string error;            // empty when the program ran and ended cleanly
    std::string captureGap;       // not empty when the recording lost samples (see MonitorRecorder)
    std::string stall;            // the program's line saying a stall put sounds off their time
    std::vector<int64_t> placed;  // the device samples it placed its sequenced sounds at
    e2e::RunResult run;
    std::unique_ptr<MonitorRecorder> recording;  // stopped: read it
};

// Where heard sounds (recording samples, in order) lie against the device samples the game
// placed sounds at: the offset between the two that fits the most of them (each heard sound
// against the nearest placement), each heard sound's placement, and how far the worst one
// was heard off it (seconds; 0 when the server played every rendered sample once, in order).
struct PlacedMatch {
    std::vector<double> placed;  // for each heard sound, its placement in recording samples
    double worstMove = 0;
    // Empty when every heard sound lies on its placement (to kStreamMoveLimit); otherwise what
    // the server did, naming the sound as `what` ("a beep").
    std::string moved(const std::string& what) const;
};
PlacedMatch matchPlaced(const std::vector<double>& heard, const std::vector<int64_t>& placed);

// Runs `program` with a fresh data folder under `scratch`, the script `lines` and `args`.
HeardProgram runHeard(ServerKind server, const std::string& program, const std::string& assets,
                      const std::filesystem::path& scratch, bool loaded,
                      const std::vector<std::string>& lines,
                      const std::vector<std::string>& args = {});

// A new empty folder under the system's temporary folder, named after `tag`, the process and a
// random number.
std::filesystem::path scratchFolder(const std::string& tag);

// The system clock minus the steady clock now, in seconds (dumps carry the system clock).
double wallMinusSteady();

}  // namespace soundtest

// The real program's countdown against a real sound server, N runs idle and N with every core
// busy: each run starts a private PulseAudio server and X display, runs the game (this build's
// tingli) with a script that clicks "闯关模式", and times the countdown's beeps in the recorded
// monitor against the click's frame (see tests/audio/server/program_countdown.h).
//   build-rel/bin/bench_program_countdown_bench [RUNS]   (default 5)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "heard_program.h"
#include "program_countdown.h"
#include "real_time_run.h"

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    double bound = 0;
    for (int loaded = 0; loaded < 2; ++loaded) {
        std::vector<double> first, step;
        int failed = 0;
        for (int i = 0; i < runs; ++i) {
            auto scratch = soundtest::scratchFolder("countdown-bench");
            soundtest::ProgramCountdownOptions o{TINGLI_BENCH_PROGRAM, TINGLI_BENCH_ASSETS, scratch,
                                                 loaded != 0};
            auto r = soundtest::measureProgramCountdown(o);
            std::error_code ec;
            std::filesystem::remove_all(scratch, ec);
            const char* what = loaded ? "loaded" : "idle";
            if (!r.error.empty()) {
                std::printf("%-6s run %2d: %s\n", what, i + 1, r.error.c_str());
                ++failed;
                continue;
            }
            bound = (r.lookAhead + r.buffer + 0.005) * 1e3;
            std::printf("%-6s run %2d: first beep %.1f ms, steps %.3f %.3f ms\n", what, i + 1,
                        r.firstLatency * 1e3, r.stepErrors[0] * 1e3, r.stepErrors[1] * 1e3);
            std::fflush(stdout);
            first.push_back(r.firstLatency * 1e3);
            step.push_back(r.worstStepError * 1e3);
        }
        std::printf(
            "%-6s: %d runs, %d failed; first beep min/med/max %.1f/%.1f/%.1f ms "
            "(bound %.1f); worst step med/max %.3f/%.3f ms (bound 1)\n",
            loaded ? "loaded" : "idle", runs, failed, soundtest::percentile(first, 0),
            soundtest::percentile(first, 0.5), soundtest::percentile(first, 1), bound,
            soundtest::percentile(step, 0.5), soundtest::percentile(step, 1));
    }
    return 0;
}

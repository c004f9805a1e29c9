// Sound timing against a real sound server, N runs idle and N with every core busy: each run
// starts a private PulseAudio server, opens the SDL audio device on it, plays a 4-beat sequence
// on a 1 s grid from a routine as soon as the device plays steadily after connecting, then a
// sound outside any routine, and times the onsets in the recorded monitor (see
// tests/audio/server/real_time_run.h). Prints each run and, per condition, the first-onset
// latency (request to onset), the worst step error and the click latency.
// NOT_BEFORE (seconds) holds the sequence back until that long after the device opened.
//   build-rel/bin/bench_sound_server_bench [RUNS] [NOT_BEFORE]   (default 10 runs, 0 s)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "real_time_run.h"

namespace {

struct Summary {
    std::vector<double> first, step, click;
    int failed = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const double notBefore = argc > 2 ? std::atof(argv[2]) : 0;
    double lookAhead = 0, buffer = 0;
    Summary all[2];
    for (int loaded = 0; loaded < 2; ++loaded) {
        for (int i = 0; i < runs; ++i) {
            soundtest::RunOptions o;
            o.loaded = loaded != 0;
            o.notBefore = notBefore;
            o.seed = static_cast<uint64_t>(100 * loaded + i + 1);
            soundtest::RunResult r = soundtest::measureRun(o);
            const char* what = loaded ? "loaded" : "idle";
            if (!r.error.empty()) {
                std::printf("%-6s run %2d: %s\n", what, i + 1, r.error.c_str());
                ++all[loaded].failed;
                continue;
            }
            lookAhead = r.lookAhead;
            buffer = r.buffer;
            std::string steps;
            for (double e : r.stepErrors)
                steps += " " + std::to_string(e * 1e3).substr(0, 6);
            std::printf(
                "%-6s run %2d: synced %.2f s, first %.1f ms, steps (ms)%s, click %.1f ms, "
                "%d re-syncs, sink %.1f Hz\n",
                what, i + 1, r.syncedAfter, r.firstLatency * 1e3, steps.c_str(),
                r.immediateLatency * 1e3, r.resyncs, r.sinkRate);
            std::fflush(stdout);
            all[loaded].first.push_back(r.firstLatency * 1e3);
            all[loaded].step.push_back(r.worstStepError * 1e3);
            all[loaded].click.push_back(r.immediateLatency * 1e3);
        }
    }
    std::printf(
        "\nlook-ahead %.1f ms, device buffer %.1f ms; bounds: first <= %.1f ms, step <= 1 ms, "
        "click <= %.1f ms\n",
        lookAhead * 1e3, buffer * 1e3, (lookAhead + buffer + 0.005) * 1e3,
        (2 * buffer + 0.005) * 1e3);
    std::printf("%-7s %5s %6s | %-23s | %-17s | %-23s\n", "", "runs", "failed",
                "first onset ms min/med/max", "worst step ms med/max", "click ms min/med/max");
    for (int loaded = 0; loaded < 2; ++loaded) {
        const Summary& s = all[loaded];
        std::printf("%-7s %5d %6d | %6.1f %6.1f %6.1f     | %7.3f %7.3f   | %6.1f %6.1f %6.1f\n",
                    loaded ? "loaded" : "idle", runs, s.failed, soundtest::percentile(s.first, 0),
                    soundtest::percentile(s.first, 0.5), soundtest::percentile(s.first, 1),
                    soundtest::percentile(s.step, 0.5), soundtest::percentile(s.step, 1),
                    soundtest::percentile(s.click, 0), soundtest::percentile(s.click, 0.5),
                    soundtest::percentile(s.click, 1));
    }
    return 0;
}

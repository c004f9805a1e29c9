// Sound timing against real sound servers under three loads: for each server (PulseAudio,
// PipeWire through its PulseAudio-compatible server, PipeWire through SDL's PipeWire driver) and
// each load (idle; every core busy; twice as many spinning processes as cores plus the command
// in TINGLI_BENCH_COMPILE run over and over, e.g. a parallel build), RUNS runs of: a private
// server, the SDL audio device on it, a 16-beat sequence on the rhythm test's 0.23 s grid from a
// routine, then a click outside any routine; the null sink's monitor is recorded and timed (see
// tests/audio/server/real_time_run.h). Per row: min/median/max of the worst step within the
// sequence and the worst onset against the grid started by the first (both by the samples the
// device played), and of the click's latency; the runs in which the game reported a stall and
// the recordings with a gap are counted apart (a gap is measured again once), and so are the runs
// in which the server itself played the stream off the samples the game rendered (unreported
// by the game, which cannot see it; their figures are in the row: it is what a player heard).
//   build-rel/bin/bench_sound_server_bench [RUNS] [SERVER] [LOADS]
// (default 20 runs, every server, every load; LOADS picks loads by number, e.g. "01" for idle and
// every core busy)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "real_time_run.h"

extern char** environ;

namespace {

using soundtest::ServerKind;

struct Row {
    std::vector<double> step, grid, click;  // ms
    int stalls = 0, gaps = 0, failed = 0, moved = 0;
};

// Runs `command` through the shell over and over in its own process group while alive.
class CompileLoop {
  public:
    explicit CompileLoop(const char* command) {
        if (!command || !*command) return;
        // Until this benchmark is gone, also when it is killed before it can stop the loop.
        std::string loop = "while kill -0 " + std::to_string(getpid()) + " 2>/dev/null; do " +
                           command + " >/dev/null 2>&1; done";
        const char* argv[] = {"sh", "-c", loop.c_str(), nullptr};
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attr, 0);
        if (posix_spawnp(&pid_, "sh", nullptr, &attr, const_cast<char**>(argv), environ) != 0)
            pid_ = -1;
        posix_spawnattr_destroy(&attr);
    }
    ~CompileLoop() {
        if (pid_ <= 0) return;
        kill(-pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    bool running() const { return pid_ > 0; }

  private:
    pid_t pid_ = -1;
};

void print(const char* what, const std::vector<double>& v) {
    std::printf(" | %-5s %6.3f %6.3f %6.3f", what, soundtest::percentile(v, 0),
                soundtest::percentile(v, 0.5), soundtest::percentile(v, 1));
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const std::string only = argc > 2 ? argv[2] : "";
    const std::string pickedLoads = argc > 3 ? argv[3] : "012";
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    const char* compile = std::getenv("TINGLI_BENCH_COMPILE");
    const char* loads[] = {"idle", "every core busy", "2x oversubscribed + compile"};
    std::printf("%d cores; compile: %s\n", cores,
                compile ? compile : "(none: set TINGLI_BENCH_COMPILE)");
    for (ServerKind server :
         {ServerKind::PulseAudio, ServerKind::PipeWirePulse, ServerKind::PipeWire}) {
        if (!only.empty() && only != soundtest::serverName(server)) continue;
        for (int load = 0; load < 3; ++load) {
            if (pickedLoads.find(static_cast<char>('0' + load)) == std::string::npos) continue;
            Row row;
            const auto started = std::chrono::steady_clock::now();
            {
                CompileLoop build(load == 2 ? compile : nullptr);
                for (int i = 0; i < runs; ++i) {
                    soundtest::RunOptions o;
                    o.server = server;
                    o.beats = 16;
                    o.step = 0.23;
                    o.loaded = load == 1;
                    o.busyProcesses = load == 2 ? 2 * cores : 0;
                    o.seed = static_cast<uint64_t>(1000) * static_cast<uint64_t>(load) +
                             static_cast<uint64_t>(i) + 1;
                    soundtest::RunResult r = soundtest::measureRun(o);
                    if (r.error.empty() && !r.captureGap.empty()) {
                        ++row.gaps;
                        std::printf("  gap: %s\n", r.captureGap.c_str());
                        r = soundtest::measureRun(o);
                        if (r.error.empty() && !r.captureGap.empty()) {
                            ++row.gaps;
                            continue;
                        }
                    }
                    if (!r.error.empty()) {
                        ++row.failed;
                        std::printf("  run %d: %s\n", i + 1, r.error.c_str());
                        continue;
                    }
                    if (r.onsets != o.beats + 1) {  // lost in a reported stall
                        ++row.stalls;
                        std::printf("  run %d: %d onsets heard, a stall reported\n", i + 1,
                                    r.onsets);
                        continue;
                    }
                    double worstStep = 0, previous = 0;
                    for (double e : r.stepErrors) {
                        worstStep = std::max(worstStep, std::abs(e - previous));
                        previous = e;
                    }
                    row.step.push_back(worstStep * 1e3);
                    row.grid.push_back(r.worstStepError * 1e3);
                    row.click.push_back(r.immediateLatency * 1e3);
                    if (r.stallReported())
                        ++row.stalls;
                    else if (!r.serverMoved.empty())
                        ++row.moved;
                    std::printf(
                        "  %s, %s, run %2d: step %.3f grid %.3f click %.1f ms; %d late, %d slips "
                        "(%.1f ms), %d underruns, %d late callbacks (longest gap %.1f ms)%s%s\n",
                        soundtest::serverName(server), loads[load], i + 1, worstStep * 1e3,
                        r.worstStepError * 1e3, r.immediateLatency * 1e3, r.lateSounds, r.slips,
                        r.worstSlip * 1e3, r.underruns, r.lateCallbacks, r.worstCallbackGap * 1e3,
                        r.serverMoved.empty() ? "" : "; the server moved the stream: ",
                        r.serverMoved.c_str());
                    std::fflush(stdout);
                }
            }
            const double took =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            std::printf("%-14s %-27s %3zu runs", soundtest::serverName(server), loads[load],
                        row.step.size());
            print("step", row.step);
            print("grid", row.grid);
            print("click", row.click);
            std::printf(" | stall reported %d, server moved %d, gaps %d, failed %d (%.0f s)\n",
                        row.stalls, row.moved, row.gaps, row.failed, took);
            std::fflush(stdout);
        }
    }
    return 0;
}

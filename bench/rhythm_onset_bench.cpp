// The rhythm test's drums against their 0.23 s grid, as the real program plays them: offline
// (headless, frames drawn from 10 to 40 ms, the rendered --audio-out) and in real time (a window
// on a private X display, a private PulseAudio server's monitor recorded), idle and with every
// core busy. Each run fails the pitch test, confirms, and times the demonstration's eight drums
// and level 1's kicks against the grid started by the first (see
// tests/audio/server/program_rhythm.h). Prints the worst error of each kind of run.
//   build-rel/bin/bench_rhythm_onset_bench [RUNS]   (default 5)
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/wav.h"
#include "heard_program.h"
#include "onsets.h"
#include "process.h"
#include "program_rhythm.h"
#include "real_time_run.h"

namespace {

namespace fs = std::filesystem;
constexpr double kBeat = 0.23;

const char* drumOfSlot(int slot) {
    int beat = slot + 1;
    if (slot >= 16 || beat == 11 || beat == 15) return "kick";
    if (beat == 9 || beat == 13) return "clap";
    return "hat";
}

// One headless run with frames of 10 to 40 ms (seed `seed`): the worst error in seconds, or -1.
double offlineWorst(const fs::path& scratch, int seed, int* drums) {
    fs::create_directories(scratch / "data");
    const fs::path script = scratch / "rhythm.txt", wav = scratch / "out.wav";
    {
        std::ofstream out(script);
        for (const char* l : {"click 闯关模式", "wait 4", "click 音感测试/提交", "wait 1.5",
                              "click 音感测试/提交", "wait 8.5", "quit"})
            out << l << "\n";
    }
    auto run =
        e2e::run({TINGLI_BENCH_PROGRAM, "--headless", "--data-dir", (scratch / "data").string(),
                  "--assets", TINGLI_BENCH_ASSETS, "--frame-ms", "10-40", "--seed",
                  std::to_string(seed), "--audio-out", wav.string(), "--script", script.string()},
                 {}, scratch, 60);
    if (run.exitCode != 0) return -1;
    std::string error;
    auto mix = eng::readWav(wav, &error);
    if (!mix) return -1;
    std::vector<float> x;
    for (size_t i = 0; i < mix->samples.size(); i += size_t(mix->channels))
        x.push_back(mix->samples[i]);
    std::map<std::string, std::vector<float>> clips;
    for (const char* t : {"clap", "hat", "kick"})
        if (auto c = eng::readWav(
                fs::path(TINGLI_BENCH_ASSETS) / "节奏感" / (std::string(t) + ".wav"), &error))
            clips[t] = c->samples;
    if (clips.size() != 3) return -1;
    // The drums start after the pitch test's confirmation, 5.5 s into the run at the earliest.
    auto found = soundtest::coarseOnsets(x, size_t(5.5 * eng::kClipRate));
    if (found.size() < 13) return -1;
    const double first = soundtest::refine(x, clips["hat"], found[0]) / eng::kClipRate;
    double worst = 0;
    *drums = 0;
    for (size_t f : found) {
        int slot = static_cast<int>(std::lround((double(f) / eng::kClipRate - first) / kBeat));
        if (slot < 0 || slot > 31) break;
        double t = soundtest::refine(x, clips[drumOfSlot(slot)], f) / eng::kClipRate;
        worst = std::max(worst, std::abs(t - first - slot * kBeat));
        ++*drums;
    }
    return *drums == 13 ? worst : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    {
        std::vector<double> worst;
        int failed = 0;
        for (int i = 0; i < runs; ++i) {
            auto scratch = soundtest::scratchFolder("rhythm-bench");
            int drums = 0;
            double w = offlineWorst(scratch, 100 + i, &drums);
            std::error_code ec;
            fs::remove_all(scratch, ec);
            if (w < 0) {
                std::printf("offline run %2d: failed (%d drums)\n", i + 1, drums);
                ++failed;
                continue;
            }
            std::printf("offline run %2d: %d drums, worst %.3f ms\n", i + 1, drums, w * 1e3);
            worst.push_back(w * 1e3);
        }
        std::printf(
            "offline: %d runs, %d failed; worst onset error med/max %.3f/%.3f ms (goal 1)\n", runs,
            failed, soundtest::percentile(worst, 0.5), soundtest::percentile(worst, 1));
        std::fflush(stdout);
    }
    for (int loaded = 0; loaded < 2; ++loaded) {
        const char* what = loaded ? "loaded" : "idle";
        std::vector<double> worst;
        int failed = 0;
        for (int i = 0; i < runs; ++i) {
            auto scratch = soundtest::scratchFolder("rhythm-bench");
            soundtest::ProgramRhythmOptions o{TINGLI_BENCH_PROGRAM, TINGLI_BENCH_ASSETS, scratch,
                                              loaded != 0};
            auto r = soundtest::measureProgramRhythm(o);
            std::error_code ec;
            fs::remove_all(scratch, ec);
            if (!r.error.empty() || r.slots.size() != 13) {
                std::printf("%-6s run %2d: %s (%zu drums)\n", what, i + 1, r.error.c_str(),
                            r.slots.size());
                ++failed;
                continue;
            }
            std::printf("%-6s run %2d: %zu drums, worst %.3f ms\n", what, i + 1, r.slots.size(),
                        r.worstError * 1e3);
            std::fflush(stdout);
            worst.push_back(r.worstError * 1e3);
        }
        std::printf("%-6s: %d runs, %d failed; worst onset error med/max %.3f/%.3f ms (goal 2)\n",
                    what, runs, failed, soundtest::percentile(worst, 0.5),
                    soundtest::percentile(worst, 1));
    }
    return 0;
}

// Timing of a beat sequence played from a routine: 16 beats 0.23 s apart, with frame durations
// drawn from 10 to 40 ms on the virtual clock, rendered offline. The routine starts in whatever
// frame comes first after 0.5 s (so its start is off the sample grid). Every onset is found in
// the rendered sound and compared with its ideal time (the routine's start plus i * 0.23 s plus
// the mixer's look-ahead). Counters: max_err_us (largest |onset - ideal|, microseconds), drift_us
// (error of the last beat minus that of the first), onsets (16 expected), frames (per run),
// start_s (the routine's start).
//   build-rel/bin/bench_onset_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/audio/mixer.h"
#include "engine/backend/headless/headless_platform.h"
#include "engine/loop/engine.h"
#include "engine/loop/routine.h"
#include "engine/scene/audio_source.h"

namespace {

constexpr int kBeats = 16;
constexpr double kStep = 0.23;
constexpr float kThreshold = 0.05f;

// A 20 ms decaying 1 kHz burst whose first sample is its peak, so its onset is one exact sample.
std::shared_ptr<const eng::AudioClip> click() {
    auto c = std::make_shared<eng::AudioClip>();
    const int n = eng::Mixer::kRate / 50;
    for (int i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / eng::Mixer::kRate;
        c->samples.push_back(
            static_cast<float>(std::cos(2 * std::numbers::pi * 1000 * t) * std::exp(-t / 0.004)));
    }
    return c;
}

// Plays the beats from a routine started in its first frame; remembers when that was.
struct Sequencer : eng::Component {
    eng::AudioSource* source = nullptr;
    double startTime = -1;
    bool done = false;

    void start() override {
        startTime = engine().time();
        startRoutine(run());
    }
    eng::Routine run() {
        for (int i = 0; i < kBeats; ++i) {
            source->play();
            co_await eng::waitSeconds(kStep);
        }
        done = true;
    }
};

// Sample indices where |left| first rises above the threshold after at least 100 ms below it.
std::vector<int64_t> onsets(const std::vector<float>& stereo) {
    std::vector<int64_t> found;
    const int64_t quiet = eng::Mixer::kRate / 10;
    int64_t lastLoud = -quiet;
    for (size_t i = 0; i < stereo.size() / 2; ++i) {
        if (std::abs(stereo[2 * i]) <= kThreshold) continue;
        const auto at = static_cast<int64_t>(i);
        if (at - lastLoud >= quiet) found.push_back(at);
        lastLoud = at;
    }
    return found;
}

struct Result {
    double maxErrorUs = 0, driftUs = 0, start = 0;
    int found = 0;
    uint64_t frames = 0;
};

Result runSequence(uint64_t seed) {
    eng::EngineConfig c;
    c.platform = std::make_unique<eng::HeadlessPlatform>();
    c.quietLog = true;
    c.clock = std::make_unique<eng::VirtualClock>(0.010, 0.040, seed);
    auto mixer = std::make_unique<eng::Mixer>(eng::Mixer::Mode::Offline);
    mixer->followEngineTime(true);
    eng::Mixer* m = mixer.get();
    c.audio = std::move(mixer);
    eng::Engine e(std::move(c));

    e.runFor(0.5);
    auto* obj = e.world().create("节拍");
    auto* source = obj->addComponent<eng::AudioSource>();
    source->clip = click();
    auto* seq = obj->addComponent<Sequencer>();
    seq->source = source;
    while (!seq->done)
        e.frame();
    e.runFor(0.5);  // the last beat is rendered

    Result r;
    r.frames = e.frameCount();
    r.start = seq->startTime;
    auto found = onsets(m->captured());
    r.found = static_cast<int>(found.size());
    std::vector<double> errors;
    for (int i = 0; i < std::min(kBeats, r.found); ++i) {
        double ideal = (seq->startTime + i * kStep + m->lookAhead()) * eng::Mixer::kRate;
        double us = (static_cast<double>(found[i]) - ideal) * 1e6 / eng::Mixer::kRate;
        errors.push_back(std::abs(us) < 1e-6 ? 0 : us);  // rounding noise of the sums
    }
    for (double err : errors)
        r.maxErrorUs = std::max(r.maxErrorUs, std::abs(err));
    if (!errors.empty()) r.driftUs = errors.back() - errors.front();
    if (std::abs(r.driftUs) < 1e-6) r.driftUs = 0;
    return r;
}

void BM_BeatOnsets(benchmark::State& state) {
    const auto seed = static_cast<uint64_t>(state.range(0));
    Result r;
    for (auto _ : state)
        r = runSequence(seed);
    if (r.found != kBeats)
        state.SkipWithError(("found " + std::to_string(r.found) + " onsets, not 16").c_str());
    state.counters["max_err_us"] = r.maxErrorUs;
    state.counters["drift_us"] = r.driftUs;
    state.counters["start_s"] = r.start;
    state.counters["onsets"] = r.found;
    state.counters["frames"] = static_cast<double>(r.frames);
}
BENCHMARK(BM_BeatOnsets)
    ->DenseRange(1, 8)
    ->ArgName("seed")
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The mixer's cost per playing voice: N looping voices summed into one 512-frame block, as the
// audio thread renders it. "per_voice_block" is the time of one block divided by N.
//   build-rel/bin/bench_mixer_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/mixer.h"

namespace {

constexpr size_t kBlock = 512;

// One second of a tone at the mix rate, mono or stereo.
std::shared_ptr<const eng::AudioClip> tone(int channels) {
    auto c = std::make_shared<eng::AudioClip>();
    c->channels = channels;
    c->samples.resize(static_cast<size_t>(eng::Mixer::kRate) * channels);
    for (size_t i = 0; i < c->samples.size(); ++i) {
        const size_t frame = i / static_cast<size_t>(channels);
        double t = static_cast<double>(frame) / eng::Mixer::kRate;
        c->samples[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 440 * t));
    }
    return c;
}

// range(0): voices; range(1): channels of the clip.
void BM_MixVoices(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    auto clip = tone(static_cast<int>(state.range(1)));
    eng::Mixer m;
    for (int i = 0; i < voices; ++i)
        m.play(clip, 0.01f, true, i * 0.0001,
               eng::AudioPlacement::Sequenced);  // staggered so the voices read different frames
    std::vector<float> out(kBlock * eng::Mixer::kChannels);
    // Past the scheduling delay: every voice has started and sounds in every block.
    for (int i = 0; i < 20; ++i)
        m.render(out.data(), kBlock);
    for (auto _ : state) {
        m.render(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["per_voice_block"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * voices,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["voices"] = voices;
}
BENCHMARK(BM_MixVoices)->ArgsProduct({{1, 8, 32, 128}, {1, 2}})->ArgNames({"voices", "channels"});

// The same voices with a volume change for each voice in each block, so every voice ramps all
// the time; the main thread's side (update, setVolume) is counted too.
void BM_MixVoicesRamping(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    auto clip = tone(1);
    eng::Mixer m;
    std::vector<eng::VoiceId> ids;
    for (int i = 0; i < voices; ++i)
        ids.push_back(m.play(clip, 0.01f, true, 0, eng::AudioPlacement::Sequenced));
    std::vector<float> out(kBlock * eng::Mixer::kChannels);
    for (int i = 0; i < 20; ++i)
        m.render(out.data(), kBlock);
    double t = 0;
    bool loud = false;
    for (auto _ : state) {
        t += static_cast<double>(kBlock) / eng::Mixer::kRate;
        m.update(t);
        loud = !loud;
        for (auto id : ids)
            m.setVolume(id, loud ? 0.02f : 0.01f);
        m.render(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["per_voice_block"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * voices,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixVoicesRamping)->Arg(8)->Arg(128)->ArgName("voices");

}  // namespace

BENCHMARK_MAIN();

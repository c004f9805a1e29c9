// What an SDL audio driver does when its callback thread stalls: does the server play silence
// in its place and every later sample later (a delay), or play on and lose the samples the
// callback did not give in time (a drop)? For each server (PulseAudio, PipeWire through its
// PulseAudio-compatible server, PipeWire through SDL's PipeWire driver) and each stall length,
// a private server with a null sink is started and its monitor recorded; the SDL device's
// callback writes a 1 kHz beep at every 0.23 s of its own frame count, and once, before the
// fifth beep, sleeps for the stall. Per run: how far each beep after the stall is heard from
// where it was written (against the beeps before it), the callbacks' own timing around the
// stall (frames written minus steady time at the rate, before and after, as the clock map sees
// it) and the longest gap between two callbacks.
//   build-rel/bin/bench_device_stall_bench [RUNS] [SERVER]   (default 3 runs, every server)
// TINGLI_BENCH_BUSY=N adds N spinning processes; TINGLI_BENCH_VERBOSE=1 prints the callbacks
// around the stall.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "busy_cores.h"
#include "engine/backend/sdl/realtime_thread.h"
#include "monitor_recorder.h"
#include "real_time_run.h"
#include "sound_server.h"

namespace {

using soundtest::ServerKind;
using Steady = std::chrono::steady_clock;

constexpr int kRate = 48000;
constexpr int kStep = kRate * 23 / 100;  // frames between beeps
constexpr int kBeeps = 12;
constexpr int kBeepFrames = kRate * 6 / 100;
constexpr int kLead = 3;  // seconds from the first callback to the first beep

struct Call {
    int64_t frame = 0;
    double seconds = 0;
};

struct Device {
    std::atomic<int64_t> written{0};
    int64_t firstBeep = -1;  // frame of the first beep (set from the first callback on)
    double stallSeconds = 0;
    bool stalled = false;
    int64_t stallAt = 0;  // the callback that renders from this frame on sleeps first
    std::array<Call, 4096> calls{};
    std::atomic<int> callCount{0};
};

void callback(void* data, Uint8* stream, int len) {
    thread_local const bool realtime = eng::raiseToRealtime();
    (void)realtime;
    auto* d = static_cast<Device*>(data);
    const int64_t frames = len / static_cast<int>(sizeof(float) * 2);
    const int64_t from = d->written.load(std::memory_order_relaxed);
    if (d->firstBeep < 0) {
        // After a server's start-up burst and hold-up; the stall comes before the fifth beep.
        d->firstBeep = from + int64_t{kLead} * kRate;
        d->stallAt = d->firstBeep + int64_t{4} * kStep - kStep / 2;
    }
    if (!d->stalled && d->stallSeconds > 0 && from + frames >= d->stallAt) {
        d->stalled = true;
        std::this_thread::sleep_for(std::chrono::duration<double>(d->stallSeconds));
    }
    const double now = std::chrono::duration<double>(Steady::now().time_since_epoch()).count();
    const int n = d->callCount.load(std::memory_order_relaxed);
    if (n < static_cast<int>(d->calls.size())) {
        d->calls[static_cast<size_t>(n)] = {from, now};
        d->callCount.store(n + 1, std::memory_order_release);
    }
    auto* out = reinterpret_cast<float*>(stream);
    for (int64_t i = 0; i < frames; ++i) {
        const int64_t f = from + i - d->firstBeep;
        float v = 0;
        if (f >= 0 && f < static_cast<int64_t>(kStep) * kBeeps && f % kStep < kBeepFrames)
            v = static_cast<float>(0.5 * std::cos(2 * std::numbers::pi * 1000 *
                                                  static_cast<double>(f % kStep) / kRate));
        out[2 * i] = out[2 * i + 1] = v;
    }
    d->written.store(from + frames, std::memory_order_relaxed);
}

std::vector<size_t> onsets(const std::vector<float>& x) {
    std::vector<size_t> found;
    size_t lastLoud = 0;
    bool any = false;
    for (size_t i = 0; i < x.size(); ++i) {
        if (std::abs(x[i]) <= 0.1f) continue;
        if (!any || i - lastLoud >= static_cast<size_t>(kRate / 10)) found.push_back(i);
        any = true;
        lastLoud = i;
    }
    return found;
}

// One run; prints its line.
void run(ServerKind kind, double stall, int index) {
    std::string error;
    auto server = soundtest::SoundServer::start(&error, kind);
    if (!server) {
        std::printf("  no server: %s\n", error.c_str());
        return;
    }
    auto recorder = soundtest::MonitorRecorder::start(server->address(), server->monitor(), &error);
    if (!recorder) {
        std::printf("  no recorder: %s\n", error.c_str());
        return;
    }
    for (const auto& [name, value] : server->clientEnvironment())
        setenv(name.c_str(), value.c_str(), 1);
    Device d;
    d.stallSeconds = stall;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::printf("  no audio: %s\n", SDL_GetError());
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &callback;
    want.userdata = &d;
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        std::printf("  cannot open: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    SDL_PauseAudioDevice(id, 0);
    std::this_thread::sleep_for(std::chrono::duration<double>(kLead + kBeeps * 0.23 + 1.0));
    SDL_CloseAudioDevice(id);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    recorder->stop();

    const int calls = d.callCount.load(std::memory_order_acquire);
    // The clock map's view: frame - seconds * rate, highest over the callbacks before the stall
    // and over those from 0.2 s after it.
    double before = -1e18, after = -1e18, longestGap = 0, stallTime = 0;
    for (int i = 0; i < calls; ++i) {
        const Call& c = d.calls[static_cast<size_t>(i)];
        if (c.frame + have.samples < d.stallAt && c.frame > d.firstBeep - kRate) {
            before = std::max(before, static_cast<double>(c.frame) - c.seconds * kRate);
            stallTime = c.seconds;
        }
        if (i > 0)
            longestGap =
                std::max(longestGap, c.seconds - d.calls[static_cast<size_t>(i - 1)].seconds);
    }
    for (int i = 0; i < calls; ++i) {
        const Call& c = d.calls[static_cast<size_t>(i)];
        if (c.seconds > stallTime + stall + 0.2)
            after = std::max(after, static_cast<double>(c.frame) - c.seconds * kRate);
    }
    const auto found = onsets(recorder->left());
    std::printf(
        "  %s, stall %3.0f ms, run %d: %d-frame callbacks, longest gap %.1f ms, callbacks "
        "moved %+.1f ms; %zu beeps heard;",
        soundtest::serverName(kind), stall * 1e3, index, have.samples, longestGap * 1e3,
        (before - after) / kRate * 1e3, found.size());
    if (!recorder->gap().empty()) std::printf(" (capture gap: %s)", recorder->gap().c_str());
    if (found.size() >= 2) {
        // Shift of each beep against where it was written, from the first one.
        std::printf(" shift ms:");
        for (size_t i = 1; i < found.size(); ++i)
            std::printf(" %+.1f", (static_cast<double>(found[i] - found[0]) -
                                   static_cast<double>(i) * kStep) /
                                      kRate * 1e3);
    }
    std::printf("\n");
    if (std::getenv("TINGLI_BENCH_VERBOSE")) {
        // The callbacks around the stall: time from the last one before it, frames written,
        // and the clock map's reading against the one before the stall.
        for (int i = 0; i < calls; ++i) {
            const Call& c = d.calls[static_cast<size_t>(i)];
            if (c.seconds < stallTime - 0.03 || c.seconds > stallTime + stall + 0.3) continue;
            std::printf("    %+8.2f ms  frame %8lld  reading %+7.2f ms\n",
                        (c.seconds - stallTime) * 1e3, static_cast<long long>(c.frame),
                        (static_cast<double>(c.frame) - c.seconds * kRate - before) / kRate * 1e3);
        }
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string only = argc > 2 ? argv[2] : "";
    // TINGLI_BENCH_BUSY=N: N spinning processes for the whole run (the stalls the machine makes).
    const char* busy = std::getenv("TINGLI_BENCH_BUSY");
    soundtest::BusyCores load(busy ? std::atoi(busy) : 0);
    for (ServerKind kind :
         {ServerKind::PulseAudio, ServerKind::PipeWirePulse, ServerKind::PipeWire}) {
        if (!only.empty() && only != soundtest::serverName(kind)) continue;
        for (double stall : {0.0, 0.03, 0.1}) {
            for (int i = 0; i < runs; ++i)
                run(kind, stall, i + 1);
        }
    }
    return 0;
}

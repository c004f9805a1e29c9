// Realtime driving: the engine-to-device clock mapping under late callbacks, late frames and a
// device clock that drifts, and the mixer pulled from another thread while the main thread plays.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

#include "engine/audio/clock_map.h"
#include "engine/audio/mixer.h"

namespace {

// A device whose clock runs `drift` fast, called back every 512 frames up to 2 ms late, and
// frames of 10-40 ms whose time is reported up to 5 ms after it was sampled.
struct Simulation {
    double drift;
    eng::ClockMap map{48000};
    std::mt19937 gen{7};
    double deviceFrames = 0, steady = 40.0;  // the device opened at steady time 40 s

    // Runs until engine time `until`, returning the largest error of the mapping (in samples)
    // against the truth once `settled` seconds have passed, and the largest change between
    // consecutive frames of where one fixed engine time maps.
    std::pair<double, double> run(double until, double settled) {
        std::uniform_real_distribution<double> late(0, 0.002), work(0, 0.005), frame(0.010, 0.040);
        double engine = 0, worstError = 0, worstJump = 0, lastProbe = NAN;
        double nextCallback = steady;
        while (engine < until) {
            double t = engine + 50.0;  // engine time 0 is steady 50 s
            while (nextCallback <= t) {
                map.deviceCallback(std::llround(deviceFrames), nextCallback + late(gen));
                deviceFrames += 512;
                nextCallback += 512 / (48000 * (1 + drift));
            }
            map.engineFrame(engine, t + work(gen));
            // Truth: the device frame being started at steady time t.
            double truth = (t - 40.0) * 48000 * (1 + drift);
            if (engine > settled)
                worstError = std::max(worstError, std::abs(map.sampleAt(engine) - truth));
            double probe = map.sampleAt(until);
            if (engine > settled && !std::isnan(lastProbe))
                worstJump = std::max(worstJump, std::abs(probe - lastProbe));
            lastProbe = probe;
            engine += frame(gen);
        }
        return {worstError, worstJump};
    }
};

TEST(ClockMap, FollowsTheDeviceWithinAMillisecondAndNeverJumps) {
    for (double drift : {0.0, 1e-4, -2e-4}) {
        Simulation sim{drift};
        auto [error, jump] = sim.run(30.0, 3.0);
        // A callback covers 512 frames (10.7 ms); the earliest-seen filter keeps the error
        // near the callback jitter rather than the buffer length.
        EXPECT_LT(error, 48.0) << "drift " << drift;
        EXPECT_LE(jump, eng::ClockMap::kMaxSlewPerFrame + 1e-9) << "drift " << drift;
    }
}

// Exposes the device side of the mixer to a test thread.
class PulledMixer : public eng::Mixer {
  public:
    PulledMixer() : Mixer(Mode::Realtime) {}
    void pullNow(float* out, size_t frames) { pull(out, frames, std::chrono::steady_clock::now()); }
};

TEST(RealtimeMixer, PlaysAndStopsSafelyWhileAnotherThreadPulls) {
    PulledMixer m;
    auto clip = std::make_shared<eng::AudioClip>();
    clip->samples.assign(256, 0.25f);
    std::atomic<bool> done{false};
    std::atomic<long> blocks{0};
    std::thread device([&] {
        std::vector<float> buf(2 * 256);
        while (!done.load()) {
            m.pullNow(buf.data(), 256);
            blocks.fetch_add(1);
        }
    });
    std::vector<eng::VoiceId> ids;
    double t = 0;
    for (int i = 0; i < 400; ++i, t += 0.001) {
        m.update(t);
        ids.push_back(m.play(clip, 0.5f, i % 3 == 0, t));
        if (i % 5 == 0) m.setVolume(ids[static_cast<size_t>(i / 2)], 0.1f);
        if (i % 7 == 0) m.pause(ids[static_cast<size_t>(i / 3)]);
        if (i % 11 == 0) m.resume(ids[static_cast<size_t>(i / 3)]);
    }
    for (auto id : ids)
        m.stop(id);
    // Once the device has rendered past every stamp, every voice is handed back and freed.
    for (int i = 0; i < 20000 && m.voiceCount() > 0; ++i) {
        t += 0.001;
        m.update(t);
        std::this_thread::yield();
    }
    done = true;
    device.join();
    EXPECT_GT(blocks.load(), 0);
    EXPECT_EQ(m.voiceCount(), 0u);
}

}  // namespace

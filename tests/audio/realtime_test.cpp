// Realtime driving: the engine-to-device clock mapping under late callbacks, late frames, a
// device clock that drifts, a start-up burst or stall, an underrun and a change of latency,
// between sequences and while one holds the mapping; and
// the mixer pulled from another thread while the main thread plays.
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
// frames of 10-40 ms whose time is reported up to 5 ms after it was sampled; from engine time
// `sequenceFrom` on the map is told a sequence is under way.
struct Simulation {
    double drift;
    double sequenceFrom = 1e9;
    eng::ClockMap map{48000};
    std::mt19937 gen{7};
    double deviceFrames = 0, steady = 40.0;  // the device opened at steady time 40 s

    struct Result {
        double worstError = 0;  // samples, against the truth once settled
        // Changes between consecutive frames of where one fixed engine time maps: the largest,
        // and how many there were during the sequence.
        double worstStep = 0;
        int moves = 0;
    };
    Result run(double until, double settled) {
        std::uniform_real_distribution<double> late(0, 0.002), work(0, 0.005), frame(0.010, 0.040);
        Result r;
        double engine = 0, lastProbe = NAN;
        double nextCallback = steady;
        while (engine < until) {
            double t = engine + 50.0;  // engine time 0 is steady 50 s
            while (nextCallback <= t) {
                map.deviceCallback(std::llround(deviceFrames), 512, nextCallback + late(gen));
                deviceFrames += 512;
                nextCallback += 512 / (48000 * (1 + drift));
            }
            map.engineFrame(engine, t + work(gen), engine < sequenceFrom);
            // Truth: the device frame being started at steady time t.
            double truth = (t - 40.0) * 48000 * (1 + drift);
            if (engine > settled)
                r.worstError = std::max(r.worstError, std::abs(map.sampleAt(engine) - truth));
            double probe = map.sampleAt(until);
            if (engine > settled && !std::isnan(lastProbe)) {
                r.worstStep = std::max(r.worstStep, std::abs(probe - lastProbe));
                if (engine >= sequenceFrom && probe != lastProbe) ++r.moves;
            }
            lastProbe = probe;
            engine += frame(gen);
        }
        return r;
    }
};

TEST(ClockMap, FollowsTheDeviceWithinAMillisecondBetweenSequences) {
    for (double drift : {0.0, 1e-4, -2e-4}) {
        Simulation sim{drift};
        auto r = sim.run(30.0, 3.0);
        // A callback covers 512 frames (10.7 ms); the earliest-seen filter keeps the error
        // near the callback jitter rather than the buffer length.
        EXPECT_LT(r.worstError, 48.0) << "drift " << drift;
        EXPECT_EQ(sim.map.slips(), 0) << "drift " << drift;
    }
}

TEST(ClockMap, DuringASequenceHoldsSoSoundsKeepTheirSampleDistanceAndMovesOnlyPastItsBands) {
    struct Case {
        double drift;
        int mostMoves;  // over the 27 s of the sequence
    };
    // Still, 100 ppm or 250 ppm fast (2.7 and 6.75 ms over the sequence, inside the 8 ms held
    // ahead: a fast sink's few hundred ppm would otherwise put the next step milliseconds late):
    // never moves. 200 ppm slow: 5.4 ms behind, taken a millisecond at a time.
    for (const Case c : {Case{0.0, 0}, Case{1e-4, 0}, Case{2.5e-4, 0}, Case{-2e-4, 6}}) {
        Simulation sim{c.drift, 3.0};
        auto r = sim.run(30.0, 3.0);
        EXPECT_LE(r.moves, c.mostMoves)
            << "drift " << c.drift << ", " << sim.map.slips() << " slips";
        // Against the truth: within the callbacks' jitter, plus what a fast device gained.
        EXPECT_LE(r.worstError, 48.0 * 3 + 48 + std::max(0.0, c.drift) * 27 * 48000)
            << "drift " << c.drift;
        if (c.drift < 0) {
            EXPECT_GE(r.moves, 4) << "a slow device is followed";
        }
    }
}

// A device that plays what it was given at 48 kHz and calls back (up to 2 ms late) whenever it
// holds less than `depth` frames, stepped in 0.1 ms; frames of 10-40 ms report to the map. What
// can go wrong at connection and later is set per case.
struct Device {
    static constexpr double kRate = 48000, kStep = 0.0001;
    int64_t depth = 512;                      // frames the device keeps queued
    int64_t burst = 0;                        // frames it takes at once when the stream connects
    double startsPlaying = 0;                 // seconds after connection before it plays anything
    double blockedFrom = -1, blockedFor = 0;  // the callback thread cannot run (underrun)
    double deeperAt = -1;                     // from then on it keeps `deeperDepth` frames queued
    int64_t deeperDepth = 0;
    double sequenceFrom = 1e9;  // from then on the map is told a sequence is under way

    eng::ClockMap map{48000};
    std::mt19937 gen{11};
    int64_t rendered = 0;
    double played = 0;  // frames of ours the device has played

    struct Result {
        double worstError = 0;  // samples, once settled
        double worstStep = 0;   // largest change of the mapping between frames, once settled
    };
    // Runs for `seconds`, comparing the mapping with the render position of a device that plays
    // steadily (what it has played plus its depth) from `settledAfter` on.
    Result run(double seconds, double settledAfter) {
        std::uniform_real_distribution<double> late(0, 0.002), work(0, 0.005),
            frameLength(0.010, 0.040);
        Result r;
        double callbackAt = late(gen), nextFrame = 0.1, lastProbe = NAN;
        for (double t = 0; t < seconds; t += kStep) {
            int64_t want = t >= deeperAt && deeperAt >= 0 ? deeperDepth : depth;
            if (t >= startsPlaying) played = std::min<double>(played + kStep * kRate, rendered);
            bool blocked = t >= blockedFrom && t < blockedFrom + blockedFor;
            bool hungry = rendered - played < want || rendered < burst;
            if (hungry && std::isnan(callbackAt)) callbackAt = t + late(gen);
            if (!blocked && !std::isnan(callbackAt) && t >= callbackAt) {
                map.deviceCallback(rendered, 512, t);
                rendered += 512;
                callbackAt = NAN;
            }
            if (t >= nextFrame) {
                double engine = t - 0.1;  // engine time 0 is 0.1 s after connection
                map.engineFrame(engine, t + work(gen), t < sequenceFrom);
                double truth = played + static_cast<double>(want);
                if (t >= settledAfter) {
                    r.worstError = std::max(r.worstError, std::abs(map.sampleAt(engine) - truth));
                    double probe = map.sampleAt(100.0);
                    if (!std::isnan(lastProbe))
                        r.worstStep = std::max(r.worstStep, std::abs(probe - lastProbe));
                    lastProbe = probe;
                }
                nextFrame = t + frameLength(gen);
            }
        }
        return r;
    }
};

TEST(ClockMap, RecoversWithinASecondFromStartUpBurstsUnderrunsAndLatencyChanges) {
    struct Case {
        const char* what;
        void (*set)(Device&);
        double settledAfter;
    };
    const Case cases[] = {
        {"takes 1.2 s at connection", [](Device& d) { d.burst = 57600; }, 2.2},
        {"sits 1.4 s on the first block", [](Device& d) { d.startsPlaying = 1.4; }, 2.4},
        {"callbacks stall 100 ms at 5 s (an underrun of 80 ms)",
         [](Device& d) {
             d.blockedFrom = 5;
             d.blockedFor = 0.1;
         },
         6.0},
        {"keeps 40 ms queued from 5 s",
         [](Device& d) {
             d.deeperAt = 5;
             d.deeperDepth = 1920;
         },
         6.0},
    };
    for (const Case& c : cases) {
        Device d;
        c.set(d);
        Device::Result r = d.run(10.0, c.settledAfter);
        EXPECT_LT(r.worstError, 48.0) << c.what;
        EXPECT_TRUE(d.map.synced()) << c.what;
    }
}

TEST(ClockMap, DuringASequenceADeeperQueueIsHeldAndAnUnderrunIsFollowedAtOnce) {
    // The device keeps 1.5 ms more queued from 5 s: the sequence's mapping does not move.
    Device small;
    small.sequenceFrom = 1.0;
    small.deeperAt = 5;
    small.deeperDepth = 512 + 72;
    Device::Result r = small.run(10.0, 1.0);
    EXPECT_EQ(r.worstStep, 0.0);
    EXPECT_EQ(small.map.resyncs(), 0);
    EXPECT_EQ(small.map.slips(), 0);

    // Callbacks stall 15 ms and 100 ms: the device falls behind (it plays silence meanwhile),
    // and the mapping is back on it within the estimate's window, each counted as a slip.
    for (double stall : {0.015, 0.1}) {
        Device d;
        d.sequenceFrom = 1.0;
        d.blockedFrom = 5;
        d.blockedFor = stall;
        r = d.run(10.0, 5.0 + stall + 0.6);
        EXPECT_LT(r.worstError, 48.0) << stall << " " << d.map.slips() << " " << d.map.worstSlip();
        EXPECT_EQ(d.map.slips(), 1) << stall;
        EXPECT_GE(d.map.worstSlip(), stall - 0.0107 - 0.003) << stall;
    }
}

// Callbacks of 512 frames every 10.67 ms that stop for `stall` at 5 s and then come `refill`
// at once, the way SDL's PipeWire driver calls back after its thread stalled; after them the
// device plays everything `shift` later (a stall that made it play silence: measured there as
// the stall less a third of a block) or, having caught up with the refill, on the old line.
// A sequence runs from 1 s on, so the mapping holds and moves only for a slip.
TEST(ClockMap, AfterARefillFollowsTheLineTheDevicePlaysOnNotTheRefillsReadings) {
    struct Case {
        double stall;
        int refill;
        double shift;  // seconds
    };
    const double block = 512.0 / 48000;
    for (const Case c :
         {Case{0.030, 2, 0.0267}, Case{0.100, 2, 0.0967}, Case{0.100, 10, 0}, Case{0.030, 3, 0}}) {
        eng::ClockMap map{48000};
        // Steady time of callback k (engine time 0 is steady time 10 s).
        const int stalledAfter = static_cast<int>(5.0 / block);
        const double refillAt = 10.0 + (stalledAfter + 1) * block + c.stall;
        auto callbackTime = [&](int k) {
            if (k <= stalledAfter) return 10.0 + k * block;
            const double inRefill = refillAt + (k - stalledAfter - 1) * 1e-5;
            if (k <= stalledAfter + c.refill) return inRefill;
            return std::max(10.0 + k * block + c.shift, inRefill);
        };
        int k = 0;
        double worst = 0;
        for (double engine = 0; engine < 8.0; engine += 0.016) {
            const double now = engine + 10.0;
            for (; callbackTime(k) <= now; ++k)
                map.deviceCallback(int64_t{512} * k, 512, callbackTime(k));
            map.engineFrame(engine, now, engine < 1.0);
            // The sample being rendered: on the old line before the stall, on the new one after.
            const double truth = engine * 48000 - (engine > 5.0 ? c.shift * 48000 : 0);
            if (engine > 0.7 && (engine < 5.0 || engine > 5.0 + c.stall + 0.25))
                worst = std::max(worst, std::abs(map.sampleAt(engine) - truth));
        }
        EXPECT_LT(worst, 48.0) << c.stall << " s, refill " << c.refill << ", shift " << c.shift;
        EXPECT_EQ(map.slips(), c.shift > 0 ? 1 : 0)
            << c.stall << " s, refill " << c.refill << ", shift " << c.shift;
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
        std::vector<float> buf(static_cast<size_t>(2) * 256);
        while (!done.load()) {
            m.pullNow(buf.data(), 256);
            blocks.fetch_add(1);
        }
    });
    std::vector<eng::VoiceId> ids;
    double t = 0;
    for (int i = 0; i < 400; ++i, t += 0.001) {
        m.update(t);
        ids.push_back(m.play(clip, 0.5f, i % 3 == 0, t, eng::AudioPlacement::Sequenced));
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

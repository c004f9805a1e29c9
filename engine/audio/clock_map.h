// Maps the main thread's engine time onto an audio device's sample clock. The device thread
// reports each callback (first frame, frame count, steady time); the main thread reports each
// frame (engine time, steady time).
//
// A device has no position to ask for: SDL only calls back when it wants samples. Once playing,
// a device calls back when it has consumed a block, so (frame - steady time * rate) is nearly
// constant across callbacks, lowered only by callbacks that ran late: the largest recent value
// is the render position. Callbacks that are not paced by consumption are not: when a stream
// connects, a server may take a second of sound in a burst or sit on the first block for a
// second before it plays it, and after an underrun it takes a refill at once. So only callbacks
// that rendered no faster than real time over the last few blocks count ("paced"), and the
// estimate is the best paced reading of the last kWindow seconds.
//
// The mapping used for placement takes the estimate as it is while the caller says no sequence
// would be disturbed; during a sequence it follows by slewing (at most kMaxSlew, so the steps
// stay put) unless it is off by more than kForceJump (an underrun: the sequence is off anyway).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace eng {

class ClockMap {
  public:
    explicit ClockMap(int rate) : rate_(rate) {}

    // Device thread: the callback at steady time `seconds` renders `frames` frames from
    // `frame` on.
    void deviceCallback(int64_t frame, int64_t frames, double seconds) noexcept;

    // Main thread, once per frame: the frame's engine time, the steady time now, and whether
    // the mapping may jump (no sequence is under way whose steps a jump would move).
    void engineFrame(double engineTime, double seconds, bool mayJump);

    // The device sample that is being rendered when engine time is `engineTime` (fractional).
    double sampleAt(double engineTime) const { return engineTime * rate_ + applied_; }

    // Main thread, while no device thread runs: the device went and a new one (or none) comes.
    // The mapping runs on with engine time from where it stands until the next device's first
    // callback, and then settles on that device as on one just opened.
    void restart();

    // True once the mapping follows paced callbacks (not before the device plays).
    bool synced() const { return synced_; }
    // How often the mapping jumped by more than kJumpBand after being synced.
    int resyncs() const { return resyncs_; }

    static constexpr int kSpan = 8;              // callbacks over which pacing is checked
    static constexpr double kWindow = 0.5;       // seconds of paced callbacks in the estimate
    static constexpr int kPacedToSync = 16;      // paced callbacks before the map is synced
    static constexpr double kMaxSlew = 500e-6;   // largest slew, seconds per second
    static constexpr double kSlewTime = 0.5;     // time constant of the slew, seconds
    static constexpr double kJumpBand = 0.002;   // seconds of error that count as a re-sync
    static constexpr double kForceJump = 0.020;  // seconds of error that jump regardless

  private:
    struct Callback {
        int64_t frame = 0;
        double seconds = 0;
    };
    struct Reading {
        double offset = 0;  // frame - seconds * rate
        double seconds = 0;
    };

    int rate_;

    // Device thread only.
    std::array<Callback, kSpan + 1> history_{};
    int64_t callbacks_ = 0;
    std::array<Reading, 128> paced_{};
    int pacedNext_ = 0, pacedCount_ = 0;

    // Handed from the device thread to the main thread.
    std::atomic<double> estimate_{0};  // frame - seconds * rate, the best paced reading
    std::atomic<int> published_{0};    // 0: no callback; 1: first callback only; 2 + paced

    // Main thread only.
    double engineToSteady_ = 0;  // steady seconds minus engine seconds, smallest seen
    bool haveEngine_ = false;
    double lastEngine_ = 0;
    double applied_ = 0;  // device frames minus engine seconds * rate, as used for placement
    bool held_ = false;   // restarted: keep applied_ until a callback comes
    bool synced_ = false;
    int resyncs_ = 0;
};

}  // namespace eng

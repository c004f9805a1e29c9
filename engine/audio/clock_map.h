// Maps the main thread's engine time onto an audio device's sample clock. The device thread
// reports (frames rendered, steady time) at each callback; the main thread reports (engine
// time, steady time) at each frame. Both reports arrive late by a varying amount, so each offset
// is taken as the best (earliest) observation of a recent window, and the combined offset only
// slews slowly so that device clock drift is followed without audible jumps in placement.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace eng {

class ClockMap {
  public:
    explicit ClockMap(int rate) : rate_(rate) {}

    // Device thread: the callback at steady time `seconds` is rendering frame `frame` onward.
    void deviceCallback(int64_t frame, double seconds) noexcept {
        device_.store(static_cast<double>(frame) - seconds * rate_, std::memory_order_relaxed);
        haveDevice_.store(true, std::memory_order_release);
    }

    // Main thread, once per frame: the frame's engine time and the steady time now.
    void engineFrame(double engineTime, double seconds);

    // The device sample at which engine time `t` falls (fractional).
    double sampleAt(double engineTime) const { return engineTime * rate_ + applied_; }

    bool synced() const { return synced_; }

    // Largest change of the mapping per engine frame once settled, in samples (about 20 us).
    static constexpr double kMaxSlewPerFrame = 1.0;
    static constexpr int kWindow = 64;  // frames of device observations kept (about 1 s)

  private:
    int rate_;
    std::atomic<double> device_{0};
    std::atomic<bool> haveDevice_{false};
    double engineToSteady_ = 0;  // steady seconds minus engine seconds, smallest seen
    bool haveEngine_ = false;
    double applied_ = 0;  // device frames minus engine seconds * rate, as used for placement
    bool synced_ = false;
    std::array<double, kWindow> recent_{};
    int recentCount_ = 0, recentNext_ = 0;
};

}  // namespace eng

// Engine time to device samples (see clock_map.h).
#include "engine/audio/clock_map.h"

#include <algorithm>
#include <cmath>

namespace eng {

void ClockMap::engineFrame(double engineTime, double seconds) {
    // A frame's time is sampled at its start and reported later, so the smallest difference
    // seen is the closest to the true offset between the two clocks.
    double d = seconds - engineTime;
    if (!haveEngine_ || d < engineToSteady_) engineToSteady_ = d;
    haveEngine_ = true;

    if (!haveDevice_.load(std::memory_order_acquire)) {
        // No callback yet: pretend the device starts now, so placement is sane meanwhile.
        if (!synced_) applied_ = -engineTime * rate_;
        return;
    }
    // Callbacks run late, which lowers frame - time * rate: the largest recent value is best.
    recent_[static_cast<size_t>(recentNext_)] = device_.load(std::memory_order_relaxed);
    recentNext_ = (recentNext_ + 1) % kWindow;
    recentCount_ = std::min(recentCount_ + 1, kWindow);
    double device = *std::max_element(recent_.begin(), recent_.begin() + recentCount_);
    double target = device + engineToSteady_ * rate_;
    if (!synced_ || recentCount_ < kWindow) {  // settle quickly while the window fills
        applied_ = target;
        synced_ = true;
        return;
    }
    applied_ += std::clamp(target - applied_, -kMaxSlewPerFrame, kMaxSlewPerFrame);
}

}  // namespace eng

// The master limiter (see limiter.h).
#include "engine/audio/limiter.h"

#include <algorithm>
#include <cmath>

namespace eng {

PeakLimiter::PeakLimiter()
    : release_(static_cast<float>(std::exp(-1.0 / (kReleaseSeconds * 48000)))) {
    need_.fill(1);
}

void PeakLimiter::process(float* stereo, size_t frames) noexcept {
    for (size_t i = 0; i < frames; ++i) {
        float* f = stereo + 2 * i;
        // The oldest frame leaves; the new one takes its slot.
        const size_t slot = next_;
        const float outL = frames_[2 * slot], outR = frames_[2 * slot + 1];
        float target = need_[slot];
        frames_[2 * slot] = f[0];
        frames_[2 * slot + 1] = f[1];
        const float top = std::max(std::abs(f[0]), std::abs(f[1]));
        need_[slot] = top > kCeiling ? kCeiling / top : 1.0f;
        next_ = (next_ + 1) % kLookAhead;
        // The leaving frame gets at most the gain it needs; a frame k + 1 frames behind it that
        // needs less pulls the gain down along a ramp that reaches its need when it leaves.
        for (size_t k = 0; k < kLookAhead; ++k) {
            const float n = need_[(next_ + k) % kLookAhead];
            if (n >= 1) continue;
            const float along = static_cast<float>(k + 1) / kLookAhead;
            target = std::min(target, n + (1 - n) * along);
        }
        gain_ = std::min(target, 1 - (1 - gain_) * release_);
        f[0] = outL * gain_;
        f[1] = outR * gain_;
    }
}

void PeakLimiter::limitRecording(std::vector<float>& stereo) {
    PeakLimiter limiter;
    const size_t frames = stereo.size() / 2;
    stereo.resize(2 * (frames + kLookAhead), 0.0f);
    limiter.process(stereo.data(), frames + kLookAhead);
    stereo.erase(stereo.begin(), stereo.begin() + static_cast<std::ptrdiff_t>(kLookAhead) * 2);
}

}  // namespace eng

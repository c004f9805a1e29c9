// A look-ahead peak limiter for the master output: the mix is delayed by one millisecond, and any
// frame that would pass the ceiling is brought under it by a gain that ramps down over that
// millisecond before it and recovers over about 50 ms after; below the ceiling nothing changes,
// so single sounds keep their level. Stereo, interleaved, at 48 kHz; no allocation.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace eng {

class PeakLimiter {
  public:
    static constexpr size_t kLookAhead = 48;   // frames: 1 ms at 48 kHz
    static constexpr float kCeiling = 0.977f;  // -0.2 dBFS
    static constexpr double kReleaseSeconds = 0.05;

    PeakLimiter();
    // Limits `frames` frames in place; what comes out is what went in kLookAhead frames before.
    void process(float* stereo, size_t frames) noexcept;
    // A whole recording, the delay taken out: frame i of the result is frame i of the input,
    // limited.
    static void limitRecording(std::vector<float>& stereo);

  private:
    // The last kLookAhead frames in, oldest at next_, and the gain each needs to stay under the
    // ceiling.
    std::array<float, 2 * kLookAhead> frames_{};
    std::array<float, kLookAhead> need_{};
    size_t next_ = 0;
    float gain_ = 1;
    float release_;
};

}  // namespace eng

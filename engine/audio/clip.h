// Decoded sound: interleaved float samples at a sample rate. Shared by every source that plays it.
#pragma once

#include <cstdint>
#include <vector>

namespace eng {

struct AudioClip {
    int sampleRate = 48000;
    int channels = 1;
    std::vector<float> samples;  // interleaved, -1..1

    size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
    }
    double length() const {
        return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0;
    }
};

}  // namespace eng

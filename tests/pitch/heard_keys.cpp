// What a listener hears of the keyboard (see heard_keys.h).
#include "heard_keys.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/mixer.h"
#include "support/signal_analysis.h"

namespace pitch_test {

double keyFrequency(int k) {
    return 440.0 * std::pow(2.0, (k - 17) / 12.0);
}

std::vector<int> keysStartingAt(std::span<const float> mono, size_t at) {
    constexpr double rate = eng::Mixer::kRate;
    const size_t n = static_cast<size_t>(0.4 * rate), gap = static_cast<size_t>(0.01 * rate);
    std::vector<int> keys;
    std::vector<double> gain(26);
    for (int k = 1; k <= 25; ++k) {
        const double f = keyFrequency(k);
        gain[k] = audio_test::magnitudeAt(mono, rate, f, at + gap, n) -
                  audio_test::magnitudeAt(mono, rate, f, at - gap - n, n);
        if (gain[k] > 0) keys.push_back(k);
    }
    std::stable_sort(keys.begin(), keys.end(), [&](int a, int b) { return gain[a] > gain[b]; });
    return keys;
}

}  // namespace pitch_test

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
    auto rise = [&](double f) {
        return audio_test::magnitudeAt(mono, rate, f, at + gap, n) -
               audio_test::magnitudeAt(mono, rate, f, at - gap - n, n);
    };
    std::vector<double> fundamental(26);
    for (int k = 1; k <= 25; ++k) {
        const double f = keyFrequency(k);
        fundamental[k] = rise(f);
        if (fundamental[k] <= 0) continue;
        for (int h = 1; h <= 4; ++h)
            gain[k] += rise(h * f);
        keys.push_back(k);
    }
    std::stable_sort(keys.begin(), keys.end(), [&](int a, int b) { return gain[a] > gain[b]; });
    // A key whose fundamental is the 2nd to 4th harmonic of another key that rose too (by at
    // least a fifth as much at its own fundamental) owes its rise to that key: it goes last.
    auto overtone = [&](int k) {
        for (int r : keys)
            for (int h = 2; h <= 4; ++h)
                if (std::abs(keyFrequency(k) / (h * keyFrequency(r)) - 1) < 0.01 &&
                    fundamental[r] >= 0.2 * fundamental[k])
                    return true;
        return false;
    };
    std::vector<int> ranked, overtones;
    for (int k : keys)
        (overtone(k) ? overtones : ranked).push_back(k);
    ranked.insert(ranked.end(), overtones.begin(), overtones.end());
    return ranked;
}

}  // namespace pitch_test

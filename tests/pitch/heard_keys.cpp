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
    if (at < gap + n) {  // silence before the first sample
        std::vector<float> padded(gap + n - at, 0.0f);
        padded.insert(padded.end(), mono.begin(),
                      mono.begin() + long(std::min(mono.size(), at + gap + n)));
        return keysStartingAt(padded, gap + n);
    }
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

std::vector<size_t> noteStarts(std::span<const float> mono, size_t from, size_t to) {
    constexpr size_t hop = eng::Mixer::kRate / 200, rising = 6, apart = 30;
    constexpr double kRise = 1.7;
    to = std::min(to, mono.size());
    // Frames from 35 ms before `from` (or the first sample): frame i starts at first + i * hop.
    const size_t first = std::max<size_t>(from, (rising + 1) * hop + 1) - (rising + 1) * hop;
    std::vector<double> level;  // of change: the RMS of the first difference
    for (size_t s = first; s + hop <= to; s += hop) {
        double e = 0;
        for (size_t k = s; k < s + hop; ++k)
            e += double(mono[k] - mono[k - 1]) * double(mono[k] - mono[k - 1]);
        level.push_back(std::sqrt(e / hop));
    }
    std::vector<size_t> starts;
    size_t last = 0;
    for (size_t i = 0; i < level.size(); ++i) {
        // The loudest of the 30 ms before the frame before (an attack may take two frames to
        // rise); silence before the first sample.
        double loud = 0;
        for (size_t j = i < rising + 1 ? 0 : i - rising - 1; j + 1 < i; ++j)
            loud = std::max(loud, level[j]);
        const size_t at = first + i * hop;
        if (at >= from && level[i] > 0.002 && level[i] > kRise * loud &&
            (starts.empty() || i - last > apart)) {
            starts.push_back(at);
            last = i;
        }
    }
    return starts;
}

}  // namespace pitch_test

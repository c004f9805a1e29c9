// Finding sounds in a recording of the sound server (see onsets.h).
#include "onsets.h"

#include <algorithm>
#include <cmath>

#include "monitor_recorder.h"

namespace soundtest {

// Starts of notes: 1 ms blocks whose level is well above the 30 ms before them (a new key's
// attack over the ring of the last one), at least 200 ms apart.
std::vector<size_t> coarseOnsets(const std::vector<float>& x, size_t from) {
    constexpr int kRate = MonitorRecorder::kRate;
    const size_t block = kRate / 1000;
    std::vector<double> level;
    for (size_t i = 0; i + block <= x.size(); i += block) {
        double e = 0;
        for (size_t k = 0; k < block; ++k)
            e += double(x[i + k]) * x[i + k];
        level.push_back(std::sqrt(e / block));
    }
    std::vector<size_t> found;
    for (size_t b = std::max<size_t>(from / block, 31); b < level.size(); ++b) {
        double before =
            *std::max_element(level.begin() + long(b) - 31, level.begin() + long(b) - 1);
        if (level[b] > 0.01 && level[b] > 4 * before &&
            (found.empty() || b * block - found.back() > size_t(0.2 * kRate)))
            found.push_back(b * block);
    }
    return found;
}

// Where the clip's first 20 ms fit the recording best, within 3 ms before and 2 ms after `near`.
double refine(const std::vector<float>& x, const std::vector<float>& clip, size_t near) {
    constexpr int kRate = MonitorRecorder::kRate;
    const size_t n = std::min(clip.size(), size_t(kRate / 50));
    const size_t lo = near > size_t(0.003 * kRate) ? near - size_t(0.003 * kRate) : 0;
    const size_t hi = std::min(near + size_t(0.002 * kRate), x.size() - n);
    double bestScore = -1;
    size_t best = near;
    for (size_t s = lo; s <= hi; ++s) {
        double dot = 0, energy = 0;
        for (size_t i = 0; i < n; ++i) {
            dot += double(x[s + i]) * clip[i];
            energy += double(x[s + i]) * x[s + i];
        }
        double score = energy > 0 ? dot / std::sqrt(energy) : 0;
        if (score > bestScore) bestScore = score, best = s;
    }
    return static_cast<double>(best);
}

}  // namespace soundtest

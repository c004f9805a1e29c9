// The keyboard's own recordings (the piano's, the default timbre), as a listener who knows the
// instrument uses them on a mix: where a set of keys starts together, the gains at which their
// recordings make the mix up, and taking them out of it.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace pitch_test {

// Key k's sound file (1 to 25), read once; empty, and a failure, when it does not read.
const std::vector<float>& keyClip(int key);

// Where the keys start together in x near `around`: the lag within `span` samples at which the
// first 40 ms of their sound files, summed as if started on one sample, match x best, and how
// well (the cosine of the two, 1 for a perfect match).
struct Onset {
    long at = -1;
    double match = 0;
};
Onset onsetNear(std::span<const double> x, size_t around, const std::vector<int>& keys,
                size_t span = 1440);

// Which `n` of the `candidates` keys start together in x near `around` (within `span`
// samples): those whose sound files, summed, onsetNear matches best, and where.
struct Together {
    std::vector<int> keys;
    Onset onset;
};
Together togetherNear(std::span<const double> x, size_t around, const std::vector<int>& candidates,
                      size_t n, size_t span = 1440);

// The gains at which the keys' sound files, all started at `at`, best make up x[at, at + length)
// (least squares), so that they can be taken out of the mix.
std::vector<double> fitGains(std::span<const double> x, size_t at, size_t length,
                             const std::vector<int>& keys);

// Adds key's sound file at `gain` to x from sample `at` (a negative gain takes it out).
void addClip(std::vector<double>& x, size_t at, int key, double gain);

double energyOf(std::span<const double> x, size_t at, size_t length);

}  // namespace pitch_test

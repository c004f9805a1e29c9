// What a listener hears of the 25-key keyboard in the mixer's rendered output: each key's pitch,
// and which keys started sounding at a moment.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace pitch_test {

// Key k's fundamental: keys 1 to 25 are F3 to F5 in equal temperament, key 17 = A4 = 440 Hz.
double keyFrequency(int k);

// The keys whose fundamental gained from the 0.4 s before sample `at` of `mono` (mixer rate) to
// the 0.4 s after it, 10 ms kept clear on either side, most first: the first is the note that
// started there, even over the ring of earlier notes.
std::vector<int> keysStartingAt(std::span<const float> mono, size_t at);

}  // namespace pitch_test

// What a listener hears of the 25-key keyboard in the mixer's rendered output: each key's pitch,
// where notes start, and which keys started sounding at a moment.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace pitch_test {

// Key k's fundamental: keys 1 to 25 are F3 to F5 in equal temperament, key 17 = A4 = 440 Hz.
double keyFrequency(int k);

// The keys whose fundamental gained from the 0.4 s before sample `at` of `mono` (mixer rate) to
// the 0.4 s after it, 10 ms kept clear on either side, ranked by how much their first four
// harmonics gained together, most first: the first is the note that started there, even over the
// ring of earlier notes, and even where an instrument's second harmonic is stronger than its
// fundamental (the key an octave up shares only every other harmonic of it). A key whose
// fundamental is the 2nd to 4th harmonic of another key that rose (by at least a fifth as much
// at its own fundamental) comes after all the others. Before the first sample is silence.
std::vector<int> keysStartingAt(std::span<const float> mono, size_t at);

// Where notes start in mono[from, to) (mixer rate): the 5 ms frames whose level of change (the
// first difference, which an attack fills and the ring of earlier notes hardly does) rises to
// well over the loudest of the 30 ms before the frame before (an attack may take two frames),
// more than 150 ms apart; each the first sample of its frame. What sounds before `from` counts
// as before; before the first sample is silence.
std::vector<size_t> noteStarts(std::span<const float> mono, size_t from, size_t to);

}  // namespace pitch_test

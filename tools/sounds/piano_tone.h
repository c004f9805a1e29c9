// A piano-like tone: a dozen partials stretched by string stiffness, each decaying faster the
// higher it is, with a few-millisecond attack and a tail faded to exactly zero.
#pragma once

#include <vector>

namespace sounds {

constexpr int kRate = 48000;
constexpr double kToneSeconds = 2.2;

// Key k of the 25-key keyboard: F3 (k = 1) to F5 (k = 25), A4 = 440 Hz at k = 17.
double keyFrequency(int key);

// Mono samples at kRate, peak 0.6; the fundamental is exactly `frequency`.
std::vector<float> pianoTone(double frequency);

}  // namespace sounds

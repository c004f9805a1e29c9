// What makes a rendered note a clip: leading silence trimmed, both ends faded to exactly zero,
// the level set; and the two loudness measures the drums are matched by (full range, and through
// a small speaker).
#pragma once

#include <span>
#include <vector>

namespace sounds {

// Power spectrum of x by a plain radix-2 FFT over the next power of two at least as long as x
// and `atLeast` (zero padded): bins 0 .. size/2 - 1, each kRate / size wide.
std::vector<double> powerSpectrum(std::span<const double> x, size_t& size, size_t atLeast = 0);

// Cuts what comes before the sound (the first sample above 1% of the peak, less `lead` seconds),
// rises from zero over that lead, and keeps `seconds` of it, the last `fade` seconds falling to
// exactly zero on a half cosine.
std::vector<double> trimAndFade(std::span<const double> x, double seconds, double lead = 0.0005,
                                double fade = 0.02);

double peak(std::span<const double> x);
void scale(std::vector<double>& x, double gain);

// K-weighted level (dB) of the first 100 ms, full range and through a phone-sized speaker (a
// 4th-order Butterworth high-pass at 400 Hz in front of the K-weighting).
double loudness100ms(std::span<const double> x);
double phoneLoudness100ms(std::span<const double> x);
// Energy-weighted mean frequency, and the share of the energy above `hz`.
double spectralCentroid(std::span<const double> x);
double energyShareAbove(std::span<const double> x, double hz);

}  // namespace sounds

namespace sounds {
// K-weighted level (dB) of the first second.
double loudness1s(std::span<const double> x);
// The frequency below which `share` of the energy lies.
double rolloff(std::span<const double> x, double share);
}  // namespace sounds

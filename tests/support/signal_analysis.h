// Measurements on rendered or generated sound for the tests that listen: a fine frequency
// estimate, the magnitude at one frequency, levels, spectral centroid and onsets.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace audio_test {

// The frequency near `guess` (within +-1%) at which the Hann-windowed spectrum of
// x[start, start + length) peaks: a coarse scan, then a golden-section search on the magnitude.
// A real envelope has a symmetric spectrum, so a decaying partial still peaks at its frequency.
double peakFrequency(std::span<const float> x, double rate, double guess, size_t start,
                     size_t length);

// Magnitude of the Hann-windowed x[start, start + length) at frequency `f`.
double magnitudeAt(std::span<const float> x, double rate, double f, size_t start, size_t length);

// Cents from `reference` to `f`.
double cents(double f, double reference);

// RMS level of the whole of `x`.
double rms(std::span<const float> x);

// RMS level of consecutive windows of `window` samples.
std::vector<double> rmsEnvelope(std::span<const float> x, size_t window);

// Power-weighted mean frequency of the whole signal (FFT of the Hann-windowed signal).
double spectralCentroid(std::span<const float> x, double rate);

// Index of the first sample at or after `from` whose magnitude exceeds `threshold`, or -1.
long firstAbove(std::span<const float> x, float threshold, size_t from = 0);

// Left channel of interleaved stereo.
std::vector<float> leftChannel(std::span<const float> stereo);

}  // namespace audio_test

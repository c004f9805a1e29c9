// Measurements on rendered or generated sound for the tests that listen: a fine frequency
// estimate, the magnitude at one frequency, levels, loudness, spectra (centroid, band shares)
// and onsets.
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

// The energy spectrum of a whole sound that starts and ends at rest, so no window is needed:
// |DFT|^2 of x zero-padded to a power of two, bins 0 .. n/2, each `binHz` wide.
struct EnergySpectrum {
    double binHz = 0;
    std::vector<double> power;
};
EnergySpectrum energySpectrum(std::span<const float> x, double rate);

// Share of the spectrum's energy in [lo, hi) Hz (bin 0, the DC, left out of both).
double bandShare(const EnergySpectrum& s, double lo, double hi);

// Power-weighted mean frequency of the spectrum (DC left out).
double centroid(const EnergySpectrum& s);

// Loudness of x (at 48 kHz) as broadcast meters weigh it: the K-weighting of ITU-R BS.1770 (a
// +4 dB shelf above ~1.5 kHz and a high-pass below ~60 Hz), mean square in dB, -0.691 offset.
double kWeightedLevelDb(std::span<const float> x);

// x (at 48 kHz) as a phone-sized speaker plays it: a 4th-order Butterworth high-pass at 400 Hz
// (two biquads, Q 0.541 and 1.307), the bass such a speaker cannot move taken away.
std::vector<float> phoneSpeaker(std::span<const float> x);

// A-weighted mean square of x in dB (the weighting applied to its energy spectrum).
double aWeightedLevelDb(std::span<const float> x, double rate);

// Share of the energy of x that lies in its first n samples.
double energyShareOfFirst(std::span<const float> x, size_t n);

// Index of the first sample at or after `from` whose magnitude exceeds `threshold`, or -1.
long firstAbove(std::span<const float> x, float threshold, size_t from = 0);

// Left channel of interleaved stereo.
std::vector<float> leftChannel(std::span<const float> stereo);

}  // namespace audio_test

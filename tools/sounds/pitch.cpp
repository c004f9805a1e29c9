// The pitch readings of a rendered key (see pitch.h).
#include "pitch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "shape.h"
#include "soundfont.h"

namespace sounds {

namespace {

double magnitude(std::span<const double> seg, std::span<const double> win, double f) {
    const double w = 2 * std::numbers::pi * f / kRate;
    // Goertzel's recurrence: one pass per frequency.
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < seg.size(); ++i) {
        const double s0 = seg[i] * win[i] + coeff * s1 - s2;
        s2 = s1, s1 = s0;
    }
    return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coeff * s1 * s2));
}

std::span<const double> window(std::span<const double> x, double start, double seconds) {
    const auto from = std::min(x.size(), static_cast<size_t>(start * kRate));
    return x.subspan(from, std::min(x.size() - from, static_cast<size_t>(seconds * kRate)));
}

std::vector<double> hann(size_t n) {
    std::vector<double> win(n);
    for (size_t i = 0; i < n; ++i)
        win[i] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) /
                                      static_cast<double>(n - 1));
    return win;
}

// The strongest peak of the windowed segment in [lo, hi]: a scan at half a bin, which lands
// inside the peak's main lobe, then a golden-section search inside the best cell.
double strongestIn(std::span<const double> seg, std::span<const double> win, double lo, double hi) {
    auto mag = [&](double f) { return magnitude(seg, win, f); };
    const double step = kRate / static_cast<double>(seg.size()) / 2;
    double best = lo, bestMag = -1;
    for (double f = lo; f <= hi; f += step) {
        const double m = mag(f);
        if (m > bestMag) bestMag = m, best = f;
    }
    double a = std::max(lo, best - step), b = std::min(hi, best + step);
    const double g = (std::sqrt(5.0) - 1) / 2;
    double c = b - g * (b - a), d = a + g * (b - a), mc = mag(c), md = mag(d);
    while (b - a > 1e-4) {
        if (mc > md) {
            b = d, d = c, md = mc;
            c = b - g * (b - a), mc = mag(c);
        } else {
            a = c, c = d, mc = md;
            d = a + g * (b - a), md = mag(d);
        }
    }
    return (a + b) / 2;
}

}  // namespace

double midiFrequency(int key) {
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

double cents(double f, double reference) {
    return 1200 * std::log2(f / reference);
}

double peakFrequency(std::span<const double> x, double guess, double start, double seconds) {
    auto seg = window(x, start, seconds);
    const auto win = hann(seg.size());
    return strongestIn(seg, win, guess * 0.985, guess * 1.015);
}

PitchReading readPitch(std::span<const double> x, double target, double start, double seconds) {
    auto seg = window(x, start, seconds);
    if (seg.size() < 2) return {};
    const auto win = hann(seg.size());
    const double lo = target * std::exp2(-kBandCents / 1200),
                 hi = target * std::exp2(kBandCents / 1200);
    PitchReading r;
    r.line = cents(strongestIn(seg, win, lo, hi), target);
    // The band's centre from a transform padded to four times the window, so that even the lowest
    // key's band (about 10 Hz wide) spans some fifty bins.
    std::vector<double> windowed(seg.size());
    for (size_t i = 0; i < seg.size(); ++i)
        windowed[i] = seg[i] * win[i];
    size_t size = 0;
    const auto p = powerSpectrum(windowed, size, 4 * seg.size());
    const double binHz = kRate / static_cast<double>(size);
    double sum = 0, weighted = 0;
    for (auto k = static_cast<size_t>(std::ceil(lo / binHz)); k < p.size() && k * binHz <= hi;
         ++k) {
        sum += p[k], weighted += p[k] * (static_cast<double>(k) * binHz);
    }
    r.centre = sum > 0 ? cents(weighted / sum, target) : 0;
    return r;
}

}  // namespace sounds

// Clip shaping and measures (see shape.h).
#include "shape.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "biquad.h"
#include "loudness.h"
#include "soundfont.h"

namespace sounds {

// Radix-2 FFT of x, zero-padded to a power of two at least as long as x and atLeast; that length
// is handed back in size, and callers need it to turn bin k into k * kRate / size hertz. For 57600
// samples and atLeast 230400, size becomes 262144, so bins lie about 0.18 Hz apart at 48 kHz. The
// bin at half the rate is left out, and an empty x with no atLeast gives an empty spectrum.
std::vector<double> powerSpectrum(std::span<const double> x, size_t& size, size_t atLeast) {
    size = 1;
    while (size < x.size() || size < atLeast)
        size *= 2;
    std::vector<std::complex<double>> a(size);
    for (size_t i = 0; i < x.size(); ++i)
        a[i] = x[i];
    // Bit-reversal reordering, which the in-place butterflies below rely on: j counts up with its
    // bits mirrored. With size 8, i = 1 meets j = 4 and swaps; at i = 4, j = 1, and the i < j test
    // keeps the pair from being swapped back.
    for (size_t i = 1, j = 0; i < size; ++i) {
        size_t bit = size >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= size; len <<= 1) {
        const auto w = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
        for (size_t i = 0; i < size; i += len) {
            std::complex<double> u(1);
            for (size_t k = 0; k < len / 2; ++k, u *= w) {
                auto t = a[i + k + len / 2] * u;
                a[i + k + len / 2] = a[i + k] - t;
                a[i + k] += t;
            }
        }
    }
    std::vector<double> p(size / 2);
    for (size_t k = 0; k < p.size(); ++k)
        p[k] = std::norm(a[k]);
    return p;
}

namespace {

std::span<const double> first100ms(std::span<const double> x) {
    return x.first(std::min<size_t>(x.size(), kRate / 10));
}

}  // namespace

double peak(std::span<const double> x) {
    double p = 0;
    for (double v : x)
        p = std::max(p, std::abs(v));
    return p;
}

void scale(std::vector<double>& x, double gain) {
    for (double& v : x)
        v *= gain;
}

// The onset is the first sample above 1% of the peak, and the clip starts up to `lead` seconds
// before it. With a lead of 0.0005 at 48 kHz and the onset at sample 100, the cut starts at 76 and
// a 24-sample ramp reaches full gain on the onset itself. A source that ends early gives a shorter
// clip, not a padded one.
std::vector<double> trimAndFade(std::span<const double> x, double seconds, double lead,
                                double fade) {
    const double threshold = 0.01 * peak(x);
    size_t onset = 0;
    while (onset < x.size() && std::abs(x[onset]) <= threshold)
        ++onset;
    const auto leadN = static_cast<size_t>(lead * kRate);
    const size_t from = onset > leadN ? onset - leadN : 0;
    const auto n = std::min(x.size() - from, static_cast<size_t>(seconds * kRate));
    std::vector<double> out(x.begin() + static_cast<std::ptrdiff_t>(from),
                            x.begin() + static_cast<std::ptrdiff_t>(from + n));
    const double rise = static_cast<double>(onset - from), fall = fade * kRate;
    for (size_t i = 0; i < n; ++i) {
        const double fromEnd = static_cast<double>(n - 1 - i);
        if (static_cast<double>(i) < rise) out[i] *= static_cast<double>(i) / rise;
        if (fromEnd < fall) out[i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * fromEnd / fall);
    }
    // With the onset at sample 0 there is no ramp, so the first sample has to be zeroed here.
    if (n) out.front() = out.back() = 0;
    return out;
}

double loudness100ms(std::span<const double> x) {
    return kWeightedLevelDb(first100ms(x));
}

double phoneLoudness100ms(std::span<const double> x) {
    // Butterworth, 4th order: two sections with Q 0.541 and 1.307.
    Biquad a = Biquad::highPass(400, 0.5411961, kRate), b = Biquad::highPass(400, 1.3065630, kRate);
    auto head = first100ms(x);
    std::vector<double> y(head.size());
    for (size_t i = 0; i < y.size(); ++i)
        y[i] = b(a(head[i]));
    return kWeightedLevelDb(y);
}

double spectralCentroid(std::span<const double> x) {
    size_t size = 0;
    auto p = powerSpectrum(x, size);
    double sum = 0, weighted = 0;
    for (size_t k = 0; k < p.size(); ++k) {
        const double f = static_cast<double>(k) * kRate / static_cast<double>(size);
        sum += p[k], weighted += p[k] * f;
    }
    return sum > 0 ? weighted / sum : 0;
}

double energyShareAbove(std::span<const double> x, double hz) {
    size_t size = 0;
    auto p = powerSpectrum(x, size);
    double sum = 0, above = 0;
    for (size_t k = 0; k < p.size(); ++k) {
        sum += p[k];
        if (static_cast<double>(k) * kRate / static_cast<double>(size) >= hz) above += p[k];
    }
    return sum > 0 ? above / sum : 0;
}

}  // namespace sounds

namespace sounds {

double loudness1s(std::span<const double> x) {
    return kWeightedLevelDb(x.first(std::min<size_t>(x.size(), kRate)));
}

double rolloff(std::span<const double> x, double share) {
    size_t size = 0;
    auto p = powerSpectrum(x, size);
    double sum = 0;
    for (double v : p)
        sum += v;
    double acc = 0;
    for (size_t k = 0; k < p.size(); ++k) {
        acc += p[k];
        // Silence meets this at bin 0 and returns 0 Hz; only an empty spectrum is sure to reach
        // the return below.
        if (acc >= share * sum) return static_cast<double>(k) * kRate / static_cast<double>(size);
    }
    return kRate / 2.0;
}

}  // namespace sounds

// Measurements on sound for the tests (see signal_analysis.h).
#include "signal_analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace audio_test {

namespace {

// |DTFT| of the windowed segment at f, by rotating a phasor (no trig per sample).
double magnitude(std::span<const float> seg, std::span<const double> window, double f,
                 double rate) {
    // Each sample turns the phasor (pr, pi) by the fixed angle -w, so one cosine and one sine
    // serve the whole segment. At f = rate / 4 the angle is a quarter turn, and the phasor repeats
    // every four samples.
    const double w = 2 * std::numbers::pi * f / rate, cr = std::cos(w), ci = -std::sin(w);
    double pr = 1, pi = 0, ar = 0, ai = 0;
    for (size_t i = 0; i < seg.size(); ++i) {
        const double v = seg[i] * window[i];
        ar += pr * v;
        ai += pi * v;
        // The new real part waits in nr because the next line still needs the old pr.
        const double nr = pr * cr - pi * ci;
        pi = pr * ci + pi * cr;
        pr = nr;
        // Rounding in the repeated products lets the phasor's length drift from 1, so every 1024
        // samples it is scaled back.
        if ((i & 1023) == 1023) {
            const double m = std::sqrt(pr * pr + pi * pi);
            pr /= m;
            pi /= m;
        }
    }
    // The sum is not divided by the length or the window's gain, so magnitudes compare only
    // between segments of one length.
    return std::sqrt(ar * ar + ai * ai);
}

// Symmetric window that falls to zero at both ends: n = 5 gives 0, 0.5, 1, 0.5, 0.
std::vector<double> hann(size_t n) {
    std::vector<double> w(n);
    for (size_t i = 0; i < n; ++i)
        w[i] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (n - 1));
    return w;
}

// In-place radix-2 FFT; a.size() is a power of two.
void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // Bit-reversal reordering, which the in-place passes below rely on. j counts in step with i
    // but carries from the top bit down: for n = 8 it runs 4, 2, 6, 1, 5, 3, 7.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Swapping only when i < j exchanges each pair once; a second swap would undo the first.
        if (i < j) std::swap(a[i], a[j]);
    }
    // Each pass merges neighbouring transforms of len / 2 points into one of len points, until a
    // single transform spans the array.
    for (size_t len = 2; len <= n; len <<= 1) {
        const double ang = -2 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> wl(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1, 0);
            for (size_t k = 0; k < len / 2; ++k) {
                // Both inputs are read before either slot is overwritten, which is what makes
                // working in place possible.
                auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
}

}  // namespace

double peakFrequency(std::span<const float> x, double rate, double guess, size_t start,
                     size_t length) {
    auto seg = x.subspan(start, length);
    auto win = hann(seg.size());
    auto mag = [&](double f) { return magnitude(seg, win, f, rate); };
    // Coarse scan at half a bin, which lands inside the main lobe, then a golden-section search
    // inside the best cell.
    const double step = rate / static_cast<double>(seg.size()) / 2;
    // A magnitude is never negative, so starting at -1 makes the first probe the best so far, even
    // in silence.
    double best = guess, bestMag = -1;
    for (double f = guess * 0.99; f <= guess * 1.01; f += step) {
        double m = mag(f);
        if (m > bestMag) bestMag = m, best = f;
    }
    // The true peak may lie on either side of the best probe, so the bracket reaches one step each
    // way. For 48000 samples at 48 kHz a step is 0.5 Hz, and the bracket is 1 Hz wide.
    double a = best - step, b = best + step;
    // g is about 0.618 and satisfies g * g = 1 - g. Because of that, one inner point of the old
    // bracket falls exactly on an inner point of the new one, and each round needs only one new
    // magnitude.
    const double g = (std::sqrt(5.0) - 1) / 2;
    double c = b - g * (b - a), d = a + g * (b - a), mc = mag(c), md = mag(d);
    while (b - a > 1e-4) {
        // The peak lies left of d when c is the higher, so d becomes the right end and c takes its
        // place. The other branch mirrors this.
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

double magnitudeAt(std::span<const float> x, double rate, double f, size_t start, size_t length) {
    auto seg = x.subspan(start, length);
    // The listeners ask for many frequencies over windows of one length: the window is kept.
    thread_local std::vector<double> window;
    // Comparing sizes is enough, since the window's values depend on nothing but its length.
    if (window.size() != seg.size()) window = hann(seg.size());
    return magnitude(seg, window, f, rate);
}

double cents(double f, double reference) {
    // An octave is 1200 cents: 880 against 440 gives 1200, and 220 against 440 gives -1200.
    return 1200 * std::log2(f / reference);
}

double rms(std::span<const float> x) {
    double sum = 0;
    for (float v : x)
        sum += double(v) * v;
    return x.empty() ? 0 : std::sqrt(sum / static_cast<double>(x.size()));
}

std::vector<double> rmsEnvelope(std::span<const float> x, size_t window) {
    std::vector<double> env;
    // Windows do not overlap, and a last partial one is dropped: 10 samples with a window of 4
    // give two values. The window is also the stride, so it must be above zero.
    for (size_t at = 0; at + window <= x.size(); at += window)
        env.push_back(rms(x.subspan(at, window)));
    return env;
}

double spectralCentroid(std::span<const float> x, double rate) {
    size_t n = 1;
    while (n < x.size())
        n <<= 1;
    // The window spans the signal alone, not the padding: 5 samples are windowed as 5 and then sit
    // in a transform of 8.
    auto win = hann(x.size());
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < x.size(); ++i)
        a[i] = x[i] * win[i];
    fft(a);
    double num = 0, den = 0;
    // DC and the Nyquist bin are both left out here.
    for (size_t k = 1; k < n / 2; ++k) {
        double p = std::norm(a[k]), f = rate * static_cast<double>(k) / static_cast<double>(n);
        num += f * p;
        den += p;
    }
    return den > 0 ? num / den : 0;
}

EnergySpectrum energySpectrum(std::span<const float> x, double rate) {
    size_t n = 1;
    while (n < x.size())
        n <<= 1;
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < x.size(); ++i)
        a[i] = x[i];
    fft(a);
    // Empty input gives n = 1 and a single zero bin. The powers are not scaled by n.
    EnergySpectrum s{rate / static_cast<double>(n), std::vector<double>(n / 2 + 1)};
    for (size_t k = 0; k <= n / 2; ++k)
        s.power[k] = std::norm(a[k]);
    return s;
}

double bandShare(const EnergySpectrum& s, double lo, double hi) {
    double in = 0, all = 0;
    for (size_t k = 1; k < s.power.size(); ++k) {
        const double f = s.binHz * static_cast<double>(k);
        all += s.power[k];
        // The half-open range lets adjoining bands share an edge without counting a bin twice.
        if (f >= lo && f < hi) in += s.power[k];
    }
    return all > 0 ? in / all : 0;
}

double centroid(const EnergySpectrum& s) {
    double num = 0, den = 0;
    for (size_t k = 1; k < s.power.size(); ++k) {
        num += s.binHz * static_cast<double>(k) * s.power[k];
        den += s.power[k];
    }
    // Silence has no centre, so it reports 0 rather than dividing by zero.
    return den > 0 ? num / den : 0;
}

double kWeightedLevelDb(std::span<const float> x) {
    // The two stages' published coefficients at 48 kHz: b0 b1 b2 a1 a2.
    struct Stage {
        double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        double operator()(double v) {
            const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            // The older values move first; otherwise x2 and y2 would receive the current sample.
            x2 = x1, x1 = v, y2 = y1, y1 = y;
            return y;
        }
    };
    Stage shelf{1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241,
                0.73248077421585};
    Stage highPass{1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};
    double sum = 0;
    for (float v : x) {
        const double y = highPass(shelf(v));
        sum += y * y;
    }
    const double meanSquare = x.empty() ? 0 : sum / static_cast<double>(x.size());
    // The floor keeps the logarithm finite: silence reads -200.691 dB.
    return -0.691 + 10 * std::log10(std::max(meanSquare, 1e-20));
}

std::vector<float> phoneSpeaker(std::span<const float> x) {
    // Audio EQ cookbook high-pass sections at 48 kHz.
    struct HighPass {
        double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        HighPass(double f, double q) {
            const double w = 2 * std::numbers::pi * f / 48000, c = std::cos(w);
            const double alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
            // Dividing by a0 here lets the recurrence omit it. The numerator coefficients sum to
            // zero, so a constant input settles to nothing.
            b0 = b2 = (1 + c) / 2 / a0;
            b1 = -(1 + c) / a0;
            a1 = -2 * c / a0;
            a2 = (1 - alpha) / a0;
        }
        double operator()(double v) {
            const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = v, y2 = y1, y1 = y;
            return y;
        }
    };
    HighPass first(400, 0.5411961), second(400, 1.3065630);
    std::vector<float> y(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        y[i] = static_cast<float>(second(first(x[i])));
    return y;
}

double aWeightedLevelDb(std::span<const float> x, double rate) {
    // Parseval: the mean square is the spectrum's energy over n^2 (x n zero-padded length) and
    // the length; the one-sided sum counts each bin but DC and Nyquist twice.
    auto s = energySpectrum(x, rate);
    // Recovers the padded length from the bin count: 5 bins mean n = 8.
    const double n = 2.0 * static_cast<double>(s.power.size() - 1);
    double sum = 0;
    for (size_t k = 1; k < s.power.size(); ++k) {
        const double f2 = std::pow(s.binHz * static_cast<double>(k), 2);
        const double ra =
            148693636.0 * f2 * f2 /
            ((f2 + 424.36) * std::sqrt((f2 + 11599.29) * (f2 + 544496.41)) * (f2 + 148693636.0));
        const double gain = ra * 1.2589;  // +2.0 dB: unity at 1 kHz
        // The gain applies to amplitude, hence its square on power. With n = 8, bins 1 to 3 count
        // twice and bin 4 once.
        sum += (k + 1 < s.power.size() ? 2 : 1) * s.power[k] * gain * gain;
    }
    const double meanSquare = x.empty() ? 0 : sum / n / static_cast<double>(x.size());
    return 10 * std::log10(std::max(meanSquare, 1e-20));
}

double energyShareOfFirst(std::span<const float> x, size_t n) {
    double first = 0, all = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double e = double(x[i]) * x[i];
        all += e;
        if (i < n) first += e;
    }
    // An n beyond the end gives 1 for any sound with energy, and silence gives 0.
    return all > 0 ? first / all : 0;
}

long firstAbove(std::span<const float> x, float threshold, size_t from) {
    for (size_t i = from; i < x.size(); ++i)
        if (std::abs(x[i]) > threshold) return static_cast<long>(i);
    return -1;
}

std::vector<float> leftChannel(std::span<const float> stereo) {
    // An unpaired last sample is dropped.
    std::vector<float> l(stereo.size() / 2);
    for (size_t i = 0; i < l.size(); ++i)
        l[i] = stereo[2 * i];
    return l;
}

}  // namespace audio_test

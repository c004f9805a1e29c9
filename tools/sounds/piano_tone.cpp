// Piano-like tone synthesis (see piano_tone.h).
#include "piano_tone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sounds {

namespace {
constexpr double kStiffness = 0.0004;  // inharmonicity B: partial n at n f sqrt(1 + B n^2)
constexpr double kAttack = 0.005;      // seconds
constexpr double kFade = 0.3;          // seconds of raised-cosine fade at the end
constexpr double kSlowDecay = 0.5;     // time constant of the fundamental's long ring
}  // namespace

double keyFrequency(int key) {
    return 440.0 * std::pow(2.0, (key - 17) / 12.0);
}

std::vector<float> pianoTone(double f) {
    const auto n = static_cast<size_t>(kToneSeconds * kRate);
    std::vector<double> acc(n, 0.0);
    const double twoPi = 2 * std::numbers::pi;
    for (int p = 1; p <= 12 && p * f < 12000; ++p) {
        // Stretch relative to the fundamental, so partial 1 stays exactly on the key.
        const double fp = p * f * std::sqrt((1 + kStiffness * p * p) / (1 + kStiffness));
        const double amp = 1.0 / p;
        // Upper partials die first; each has a quick early drop and a longer ring.
        const double slow = kSlowDecay / (1 + 0.45 * (p - 1)), fast = slow / 4;
        const double dphi = twoPi * fp / kRate;
        const double kSlow = std::exp(-1.0 / (slow * kRate)),
                     kFast = std::exp(-1.0 / (fast * kRate));
        double eSlow = 0.35 * amp, eFast = 0.65 * amp;
        // Rotate a phasor instead of calling sin per sample; renormalise to stop it drifting.
        double re = 1, im = 0;
        const double cr = std::cos(dphi), ci = std::sin(dphi);
        for (size_t i = 0; i < n; ++i) {
            acc[i] += (eSlow + eFast) * im;
            const double r2 = re * cr - im * ci;
            im = re * ci + im * cr;
            re = r2;
            eSlow *= kSlow;
            eFast *= kFast;
            if ((i & 1023) == 1023) {
                const double m = std::hypot(re, im);
                re /= m;
                im /= m;
            }
        }
    }
    const double attack = kAttack * kRate, fade = kFade * kRate;
    double peak = 0;
    for (size_t i = 0; i < n; ++i) {
        double g = 1;
        if (i < attack) g = 0.5 - 0.5 * std::cos(std::numbers::pi * i / attack);
        const double fromEnd = static_cast<double>(n - 1 - i);
        if (fromEnd < fade) g *= 0.5 - 0.5 * std::cos(std::numbers::pi * fromEnd / fade);
        acc[i] *= g;
        peak = std::max(peak, std::abs(acc[i]));
    }
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<float>(acc[i] * 0.6 / peak);
    return out;
}

}  // namespace sounds

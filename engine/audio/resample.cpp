// Windowed-sinc sample-rate conversion (see resample.h). The kernel is tabulated at 256 phases
// per source frame and interpolated linearly between them, so converting a clip costs a few
// multiply-adds per tap instead of three trigonometric calls.
#include "engine/audio/resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace eng {

namespace {

constexpr int kHalfTaps = 16;  // zero crossings on each side of the centre
constexpr int kPhases = 256;   // table entries per source frame

// h(d) for d = i / kPhases source frames from the centre, i = 0 .. halfWidth * kPhases + 1.
std::vector<double> kernelTable(double cutoff, double halfWidth) {
    const double pi = std::numbers::pi;
    const auto n = static_cast<size_t>(std::ceil(halfWidth * kPhases)) + 2;
    std::vector<double> t(n);
    for (size_t i = 0; i < n; ++i) {
        const double d = static_cast<double>(i) / kPhases;
        if (d >= halfWidth) break;
        const double x = d * cutoff;
        const double sinc = x < 1e-12 ? 1.0 : std::sin(pi * x) / (pi * x);
        const double w =
            0.42 + 0.5 * std::cos(pi * d / halfWidth) + 0.08 * std::cos(2 * pi * d / halfWidth);
        t[i] = sinc * w;
    }
    return t;
}

}  // namespace

std::shared_ptr<AudioClip> resampleClip(const AudioClip& in, int rate) {
    auto out = std::make_shared<AudioClip>();
    out->sampleRate = rate;
    out->channels = in.channels;
    if (in.sampleRate <= 0 || rate <= 0 || in.channels <= 0 || in.channels > 8) return out;
    if (in.sampleRate == rate) {
        out->samples = in.samples;
        return out;
    }
    const int ch = in.channels;
    const auto srcFrames = static_cast<int64_t>(in.frames());
    const double ratio = static_cast<double>(in.sampleRate) / rate;  // source frames per output
    const auto outFrames =
        static_cast<int64_t>(std::llround(static_cast<double>(srcFrames) / ratio));
    out->samples.assign(static_cast<size_t>(outFrames * ch), 0.f);
    // Cut off at the lower Nyquist frequency; the kernel widens when going down in rate.
    const double cutoff = std::min(1.0, 1.0 / ratio);
    const double halfWidth = kHalfTaps / cutoff;  // in source frames
    const auto table = kernelTable(cutoff, halfWidth);
    auto kernel = [&](double d) {
        const double p = std::abs(d) * kPhases;
        const auto i = static_cast<size_t>(p);
        if (i + 1 >= table.size()) return 0.0;
        const double f = p - static_cast<double>(i);
        return table[i] + f * (table[i + 1] - table[i]);
    };
    for (int64_t i = 0; i < outFrames; ++i) {
        const double centre = static_cast<double>(i) * ratio;
        const auto first =
            std::max<int64_t>(0, static_cast<int64_t>(std::ceil(centre - halfWidth)));
        const auto last =
            std::min<int64_t>(srcFrames - 1, static_cast<int64_t>(std::floor(centre + halfWidth)));
        double acc[8] = {};
        double norm = 0;
        for (int64_t k = first; k <= last; ++k) {
            const double h = kernel(static_cast<double>(k) - centre);
            norm += h;
            const float* s = &in.samples[static_cast<size_t>(k * ch)];
            for (int c = 0; c < ch; ++c)
                acc[c] += h * s[c];
        }
        // Normalising by the kernel sum keeps a constant signal constant, also near the ends.
        if (std::abs(norm) < 1e-9) norm = 1;
        for (int c = 0; c < ch; ++c)
            out->samples[static_cast<size_t>(i * ch + c)] = static_cast<float>(acc[c] / norm);
    }
    return out;
}

}  // namespace eng

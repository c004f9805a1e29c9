// Windowed-sinc sample-rate conversion (see resample.h).
#include "audio/resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

namespace {
constexpr int kHalfTaps = 16;  // zero crossings on each side of the centre
}

std::shared_ptr<AudioClip> resampleClip(const AudioClip& in, int rate) {
    auto out = std::make_shared<AudioClip>();
    out->sampleRate = rate;
    out->channels = in.channels;
    if (in.sampleRate <= 0 || rate <= 0 || in.channels <= 0) return out;
    const int ch = in.channels;
    const auto srcFrames = static_cast<int64_t>(in.frames());
    const double ratio = static_cast<double>(in.sampleRate) / rate;  // source frames per output
    const auto outFrames = static_cast<int64_t>(std::llround(srcFrames / ratio));
    out->samples.assign(static_cast<size_t>(outFrames * ch), 0.f);
    if (in.sampleRate == rate) {
        out->samples = in.samples;
        return out;
    }
    // Cut off at the lower Nyquist frequency; the kernel widens when going down in rate.
    const double cutoff = std::min(1.0, 1.0 / ratio);
    const double halfWidth = kHalfTaps / cutoff;  // in source frames
    const double pi = std::numbers::pi;
    for (int64_t i = 0; i < outFrames; ++i) {
        const double centre = i * ratio;
        const auto first =
            std::max<int64_t>(0, static_cast<int64_t>(std::ceil(centre - halfWidth)));
        const auto last =
            std::min<int64_t>(srcFrames - 1, static_cast<int64_t>(std::floor(centre + halfWidth)));
        double acc[8] = {};
        double norm = 0;
        for (int64_t k = first; k <= last; ++k) {
            const double d = k - centre;
            const double x = d * cutoff;
            const double sinc = std::abs(x) < 1e-12 ? 1.0 : std::sin(pi * x) / (pi * x);
            const double w =
                0.42 + 0.5 * std::cos(pi * d / halfWidth) + 0.08 * std::cos(2 * pi * d / halfWidth);
            const double h = sinc * w;
            norm += h;
            for (int c = 0; c < ch && c < 8; ++c)
                acc[c] += h * in.samples[static_cast<size_t>(k * ch + c)];
        }
        // Normalising by the kernel sum keeps a constant signal constant, also near the ends.
        if (std::abs(norm) < 1e-9) norm = 1;
        for (int c = 0; c < ch && c < 8; ++c)
            out->samples[static_cast<size_t>(i * ch + c)] = static_cast<float>(acc[c] / norm);
    }
    return out;
}

}  // namespace eng

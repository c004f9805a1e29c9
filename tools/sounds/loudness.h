// Loudness as broadcast meters weigh it (the K-weighting of ITU-R BS.1770 at 48 kHz), so the
// drum sounds can be made equally loud however different their spectra.
#pragma once

#include <algorithm>
#include <cmath>
#include <span>

namespace sounds {

// K-weighted mean square of x in dB (with the standard's -0.691 offset); x at 48 kHz.
inline double kWeightedLevelDb(std::span<const double> x) {
    // A +4 dB shelf above ~1.5 kHz, then a high-pass below ~60 Hz: b0 b1 b2 a1 a2 and state.
    struct Stage {
        double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        double operator()(double v) {
            const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = v, y2 = y1, y1 = y;
            return y;
        }
    };
    Stage shelf{1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241,
                0.73248077421585};
    Stage highPass{1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};
    double sum = 0;
    for (double v : x) {
        const double y = highPass(shelf(v));
        sum += y * y;
    }
    const double meanSquare = x.empty() ? 0 : sum / static_cast<double>(x.size());
    return -0.691 + 10 * std::log10(std::max(meanSquare, 1e-20));
}

}  // namespace sounds

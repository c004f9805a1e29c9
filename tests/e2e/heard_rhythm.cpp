// Reading a rhythm pattern back from the mix (see heard_rhythm.h). On each beat the first 20 ms
// of the output are fitted, by least squares, as a sum of the three drums' first 20 ms; a drum
// sounds when its amount is more than half of what a lone demonstration beat shows.
#include "heard_rhythm.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace e2e {
namespace {

constexpr double kBeat = 0.23;
const std::array<std::string, 3> kTimbres{"clap", "hat", "kick"};

// The amounts a, b, c that make a*clap + b*hat + c*kick closest to x[at, at + n).
std::array<double, 3> fit(std::span<const float> x, size_t at, size_t n,
                          const std::array<const std::vector<float>*, 3>& c) {
    double m[3][4] = {};
    for (size_t i = 0; i < n && at + i < x.size(); ++i)
        for (int r = 0; r < 3; ++r) {
            double ri = i < c[r]->size() ? (*c[r])[i] : 0;
            for (int k = 0; k < 3; ++k)
                m[r][k] += ri * (i < c[k]->size() ? (*c[k])[i] : 0);
            m[r][3] += ri * x[at + i];
        }
    for (int p = 0; p < 3; ++p) {  // Gauss-Jordan with partial pivoting
        int best = p;
        for (int r = p + 1; r < 3; ++r)
            if (std::abs(m[r][p]) > std::abs(m[best][p])) best = r;
        std::swap(m[p], m[best]);
        if (std::abs(m[p][p]) < 1e-12) return {0, 0, 0};
        for (int r = 0; r < 3; ++r) {
            if (r == p) continue;
            double f = m[r][p] / m[p][p];
            for (int k = p; k < 4; ++k)
                m[r][k] -= f * m[p][k];
        }
    }
    return {m[0][3] / m[0][0], m[1][3] / m[1][1], m[2][3] / m[2][2]};
}

double rms(std::span<const float> x, size_t at, size_t n) {
    double s = 0;
    size_t k = 0;
    for (size_t i = at; i < at + n && i < x.size(); ++i, ++k)
        s += double(x[i]) * x[i];
    return k ? std::sqrt(s / double(k)) : 0;
}

}  // namespace

std::optional<HeardPlayback> lastPlayback(std::span<const float> mono, double rate,
                                          const std::map<std::string, std::vector<float>>& clips) {
    const std::array<const std::vector<float>*, 3> c{&clips.at("clap"), &clips.at("hat"),
                                                     &clips.at("kick")};
    const size_t n = static_cast<size_t>(0.02 * rate), ms = static_cast<size_t>(0.001 * rate);
    const auto beatAt = [&](size_t start, int i) {
        return start + static_cast<size_t>(std::llround(i * kBeat * rate));
    };
    const size_t whole = beatAt(0, 32);
    // Candidates: a millisecond far louder than the 25 ms before the 5 ms before it.
    std::vector<double> level(mono.size() / ms);
    for (size_t j = 0; j < level.size(); ++j)
        level[j] = rms(mono, j * ms, ms);
    const size_t last = mono.size() > whole ? (mono.size() - whole) / ms : 0;
    for (size_t j = std::min(last, level.size()); j-- > 30;) {
        double before = 0;
        for (size_t k = j - 30; k < j - 5; ++k)
            before = std::max(before, level[k]);
        if (!(level[j] > 1e-3 && level[j] > 8 * before)) continue;
        const size_t t = j * ms;
        // Refine to the lag where the hat matches best within 2 ms.
        size_t start = t;
        double bestHat = -1;
        for (size_t s = t - 2 * ms; s <= t + 2 * ms; ++s) {
            double h = fit(mono, s, n, c)[1];
            if (h > bestHat) bestHat = h, start = s;
        }
        // The demonstration: hat 1, 3, 5, 7; clap 9, 13; kick 11, 15; nothing on even beats.
        const double unit = bestHat;
        if (unit <= 0) continue;
        bool ok = true;
        for (int b = 1; b <= 16 && ok; ++b) {
            auto a = fit(mono, beatAt(start, b - 1), n, c);
            bool clap = b == 9 || b == 13, hat = b <= 7 && b % 2, kick = b == 11 || b == 15;
            ok = (a[0] > unit / 2) == clap && (a[1] > unit / 2) == hat && (a[2] > unit / 2) == kick;
        }
        if (!ok) continue;
        HeardPlayback h;
        h.start = start;
        for (const auto& s : kTimbres)
            h.pattern[s] = {};
        for (int b = 1; b <= 16; ++b) {
            auto a = fit(mono, beatAt(start, 16 + b - 1), n, c);
            h.detail += "beat " + std::to_string(b) + ":";
            for (int k = 0; k < 3; ++k) {
                h.detail += " " + kTimbres[size_t(k)] + " " + std::to_string(a[size_t(k)] / unit);
                if (a[size_t(k)] > unit / 2) h.pattern[kTimbres[size_t(k)]].push_back(b);
            }
            h.detail += "\n";
        }
        return h;
    }
    return std::nullopt;
}

}  // namespace e2e

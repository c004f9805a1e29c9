// The keyboard's own recordings on a mix (see key_clips.h).
#include "key_clips.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "engine/audio/wav.h"

namespace pitch_test {

const std::vector<float>& keyClip(int key) {
    static std::map<int, std::vector<float>> clips;
    // A new entry starts empty and stays in the map even when the file does not read, so the
    // failure is reported once and later calls get the empty clip. Map entries do not move as
    // others are added, so callers can hold several of these references at once.
    auto [it, fresh] = clips.try_emplace(key);
    if (fresh) {
        std::string error;
        auto clip = eng::readWav(
            std::filesystem::path(TINGLI_TEST_ASSETS) / "音感" / (std::to_string(key) + ".wav"),
            &error);
        EXPECT_NE(clip, nullptr) << error;
        if (clip && clip->channels == 1) it->second = clip->samples;
    }
    return it->second;
}

Onset onsetNear(std::span<const double> x, size_t around, const std::vector<int>& keys,
                size_t span) {
    const size_t n = static_cast<size_t>(0.04 * eng::kClipRate);
    std::vector<double> sum(n, 0.0);
    for (int key : keys) {
        const auto& clip = keyClip(key);
        if (clip.size() < n) return {};
        for (size_t i = 0; i < n; ++i)
            sum[i] += clip[i];
    }
    double sumEnergy = 0;
    for (double v : sum)
        sumEnergy += v * v;
    Onset best;
    // The start is held at 0, as around - span would wrap below it: around = 100 and span = 1440
    // give lags 0 to 1540.
    for (size_t s = around > span ? around - span : 0; s <= around + span && s + n <= x.size();
         ++s) {
        double dot = 0, energy = 0;
        for (size_t i = 0; i < n; ++i) {
            dot += x[s + i] * sum[i];
            energy += x[s + i] * x[s + i];
        }
        // The level of x does not count: if x is half the sum, whose energy is E, dot is 0.5E and
        // the root is sqrt(0.25E * E) = 0.5E, a score of 1. Silence scores 0 and is not divided
        // by.
        const double score = energy > 0 ? dot / std::sqrt(energy * sumEnergy) : 0;
        // A tie keeps the earliest lag, and when no score is positive `at` stays -1.
        if (score > best.match) best = {static_cast<long>(s), score};
    }
    return best;
}

// The match is linear in the sound files: each candidate's products with x at every lag are
// taken once and summed for each choice of n.
Together togetherNear(std::span<const double> x, size_t around, const std::vector<int>& candidates,
                      size_t n, size_t span) {
    const size_t len = static_cast<size_t>(0.04 * eng::kClipRate), m = candidates.size();
    const size_t from = around > span ? around - span : 0;
    // The cap of 16 bounds the choices tried below to 2^16. The last test keeps x.size() - len
    // from wrapping on the next line and leaves at least one lag.
    if (m > 16 || n == 0 || n > m || from + len > x.size()) return {};
    const size_t lags = std::min(around + span, x.size() - len) - from + 1;
    std::vector<std::vector<double>> dot(m, std::vector<double>(lags, 0.0));
    for (size_t c = 0; c < m; ++c) {
        const auto& clip = keyClip(candidates[c]);
        if (clip.size() < len) return {};
        for (size_t l = 0; l < lags; ++l)
            for (size_t i = 0; i < len; ++i)
                dot[c][l] += x[from + l + i] * clip[i];
    }
    std::vector<double> energy(lags, 0.0);
    for (size_t l = 0; l < lags; ++l)
        for (size_t i = 0; i < len; ++i)
            energy[l] += x[from + l + i] * x[from + l + i];
    Together best;
    // Bit c of `pick` stands for candidates[c]: with 4 candidates and n = 2, 6 of the 16 masks get
    // through.
    for (unsigned pick = 0; pick < (1u << m); ++pick) {
        if (static_cast<size_t>(std::popcount(pick)) != n) continue;
        std::vector<int> keys;
        std::vector<double> sum(len, 0.0);
        for (size_t c = 0; c < m; ++c)
            if (pick & (1u << c)) {
                keys.push_back(candidates[c]);
                const auto& clip = keyClip(candidates[c]);
                for (size_t i = 0; i < len; ++i)
                    sum[i] += clip[i];
            }
        // Taken from the sum itself, because overlapping clips have cross terms that their
        // separate energies leave out.
        double sumEnergy = 0;
        for (double v : sum)
            sumEnergy += v * v;
        for (size_t l = 0; l < lags; ++l) {
            double d = 0;
            for (size_t c = 0; c < m; ++c)
                if (pick & (1u << c)) d += dot[c][l];
            const double score = energy[l] > 0 ? d / std::sqrt(energy[l] * sumEnergy) : 0;
            if (score > best.onset.match) best = {keys, {static_cast<long>(from + l), score}};
        }
    }
    return best;
}

std::vector<double> fitGains(std::span<const double> x, size_t at, size_t length,
                             const std::vector<int>& keys) {
    const size_t k = keys.size();
    // Normal equations: a[r][c] is clip r times clip c over the window, and the last column is
    // clip r times x. One key with x at half the clip's level gives [E | 0.5E], a gain of 0.5.
    std::vector<std::vector<double>> a(k, std::vector<double>(k + 1, 0.0));  // [A | b]
    for (size_t i = 0; i < length && at + i < x.size(); ++i)
        for (size_t r = 0; r < k; ++r) {
            const auto& cr = keyClip(keys[r]);
            const double vr = i < cr.size() ? cr[i] : 0.0;
            a[r][k] += vr * x[at + i];
            for (size_t c = 0; c < k; ++c) {
                const auto& cc = keyClip(keys[c]);
                a[r][c] += vr * (i < cc.size() ? cc[i] : 0.0);
            }
        }
    for (size_t c = 0; c < k; ++c)  // Gauss-Jordan; the clips of distinct keys are independent
        for (size_t r = 0; r < k; ++r)
            if (r != c && a[c][c] != 0) {
                const double f = a[r][c] / a[c][c];
                for (size_t j = c; j <= k; ++j)
                    a[r][j] -= f * a[c][j];
            }
    std::vector<double> g(k, 0.0);
    // A zero pivot gives gain 0. That is the case for an empty clip, and for the second of a key
    // listed twice, whose row the first has cancelled: {3, 3} puts the whole gain on the first.
    for (size_t r = 0; r < k; ++r)
        g[r] = a[r][r] != 0 ? a[r][k] / a[r][r] : 0.0;
    return g;
}

// x keeps its length: a clip that runs past the end is cut there.
void addClip(std::vector<double>& x, size_t at, int key, double gain) {
    const auto& clip = keyClip(key);
    for (size_t i = 0; i < clip.size() && at + i < x.size(); ++i)
        x[at + i] += gain * clip[i];
}

double energyOf(std::span<const double> x, size_t at, size_t length) {
    double e = 0;
    for (size_t i = at; i < at + length && i < x.size(); ++i)
        e += x[i] * x[i];
    return e;
}

}  // namespace pitch_test

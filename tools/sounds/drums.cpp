// Drum sound synthesis (see drums.h).
#include "drums.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "biquad.h"
#include "loudness.h"
#include "piano_tone.h"

namespace sounds {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// The level every drum is brought to, K-weighted over its first 100 ms.
constexpr double kLoudnessDb = -17;

class Noise {
  public:
    explicit Noise(unsigned seed) : gen_(seed) {}
    double operator()() { return dist_(gen_); }

  private:
    std::mt19937 gen_;
    std::uniform_real_distribution<double> dist_{-1.0, 1.0};
};

size_t frames(double seconds) {
    return static_cast<size_t>(seconds * kRate);
}

// A 0.5 ms rise from zero (no click at the onset, which stays on the first millisecond) and a
// 10 ms half-cosine fall to exactly zero; then scaled to kLoudnessDb.
std::vector<float> finish(std::vector<double> s) {
    const double rise = 0.0005 * kRate, fall = 0.010 * kRate;
    const size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
        const double fromEnd = static_cast<double>(n - 1 - i);
        if (i < rise) s[i] *= i / rise;
        if (fromEnd < fall) s[i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * fromEnd / fall);
    }
    const size_t head = std::min(n, frames(0.1));
    const double gain =
        std::pow(10, (kLoudnessDb - kWeightedLevelDb(std::span(s).first(head))) / 20);
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<float>(s[i] * gain);
    return out;
}

}  // namespace

std::vector<float> clap() {
    // Several hands a few milliseconds apart, the first the hardest, then a short room.
    const double bursts[] = {0.0, 0.008, 0.017, 0.027}, levels[] = {1.0, 0.8, 0.75, 0.9};
    Noise noise(1001);
    Biquad band = Biquad::bandPass(1500, 1.1, kRate), band2 = Biquad::bandPass(2200, 0.9, kRate);
    std::vector<double> s(frames(0.2));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double env = 0;
        for (size_t b = 0; b < 4; ++b)
            if (t >= bursts[b]) env = std::max(env, levels[b] * std::exp(-(t - bursts[b]) / 0.004));
        if (t >= bursts[3]) env = std::max(env, 0.5 * std::exp(-(t - bursts[3]) / 0.035));
        s[i] = band2(band(noise())) * env;
    }
    return finish(std::move(s));
}

std::vector<float> hat() {
    // Six square waves at unrelated frequencies give the metallic ring, noise the hiss; a band of
    // 5.5 to 10 kHz keeps it crisp where every ear and speaker hears it.
    const double partials[] = {410.6, 608.8, 739.2, 1045.4, 1080.0, 1600.0};
    Noise noise(2002);
    Biquad hp[] = {Biquad::highPass(5500, 0.7, kRate), Biquad::highPass(5500, 0.7, kRate)};
    Biquad lp[] = {Biquad::lowPass(10000, 0.7, kRate), Biquad::lowPass(10000, 0.7, kRate),
                   Biquad::lowPass(10000, 0.7, kRate)};
    std::vector<double> s(frames(0.08));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double metal = 0;
        for (double f : partials)
            metal += std::sin(kTwoPi * f * t) >= 0 ? 1 : -1;
        double x = 0.5 * metal / 6 + 0.5 * noise();
        for (auto& f : hp)
            x = f(x);
        for (auto& f : lp)
            x = f(x);
        s[i] = x * std::exp(-t / 0.016);
    }
    return finish(std::move(s));
}

std::vector<float> kick() {
    // A sine falling from 165 Hz to 55 Hz, started at its crest so the first millisecond is
    // the loudest, slightly rounded off for the harmonics a small speaker can play; a soft click
    // of the beater on top.
    Noise noise(3003);
    Biquad lp = Biquad::lowPass(3000, 0.7, kRate);
    std::vector<double> s(frames(0.2));
    double phase = std::numbers::pi / 2;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = 55 + 110 * std::exp(-t / 0.03);
        const double body = std::tanh(2.5 * std::sin(phase)) / std::tanh(2.5);
        s[i] = body * std::exp(-t / 0.04) + 0.4 * lp(noise()) * std::exp(-t / 0.002);
        phase += kTwoPi * f / kRate;
    }
    return finish(std::move(s));
}

}  // namespace sounds

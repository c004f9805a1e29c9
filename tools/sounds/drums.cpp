// Drum sound synthesis (see drums.h).
#include "drums.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "biquad.h"
#include "piano_tone.h"

namespace sounds {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

class Noise {
  public:
    explicit Noise(unsigned seed) : gen_(seed) {}
    double operator()() { return dist_(gen_); }

  private:
    std::mt19937 gen_;
    std::uniform_real_distribution<double> dist_{-1.0, 1.0};
};

// Scales to `peak`, with a 0.5 ms rise and a 5 ms fall so the ends are exactly zero.
std::vector<float> finish(std::vector<double> s, double peak) {
    const double rise = 0.0005 * kRate, fall = 0.005 * kRate;
    const size_t n = s.size();
    double top = 0;
    for (size_t i = 0; i < n; ++i) {
        const double fromEnd = static_cast<double>(n - 1 - i);
        if (i < rise) s[i] *= i / rise;
        if (fromEnd < fall) s[i] *= fromEnd / fall;
        top = std::max(top, std::abs(s[i]));
    }
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<float>(top > 0 ? s[i] * peak / top : 0);
    return out;
}

size_t frames(double seconds) {
    return static_cast<size_t>(seconds * kRate);
}

}  // namespace

std::vector<float> clap() {
    // Several hands a few milliseconds apart, then the room.
    const double bursts[] = {0.0, 0.009, 0.019, 0.030};
    Noise noise(1001);
    Biquad band = Biquad::bandPass(1300, 1.3, kRate), band2 = Biquad::bandPass(1600, 1.0, kRate);
    std::vector<double> s(frames(0.25));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double env = 0;
        for (double b : bursts)
            if (t >= b) env = std::max(env, std::exp(-(t - b) / 0.004));
        if (t >= bursts[3]) env = std::max(env, 0.6 * std::exp(-(t - bursts[3]) / 0.055));
        s[i] = band2(band(noise())) * env;
    }
    return finish(std::move(s), 0.8);
}

std::vector<float> hat() {
    // Six square waves at unrelated frequencies give the metallic ring, noise the hiss.
    const double partials[] = {410.6, 608.8, 739.2, 1045.4, 1080.0, 1600.0};
    Noise noise(2002);
    Biquad hp1 = Biquad::highPass(7000, 0.7, kRate), hp2 = Biquad::highPass(7000, 0.7, kRate);
    std::vector<double> s(frames(0.07));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double metal = 0;
        for (double f : partials)
            metal += std::sin(kTwoPi * f * t) >= 0 ? 1 : -1;
        const double x = 0.5 * metal / 6 + 0.5 * noise();
        s[i] = hp2(hp1(x)) * std::exp(-t / 0.014);
    }
    return finish(std::move(s), 0.7);
}

std::vector<float> kick() {
    std::vector<double> s(frames(0.3));
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = 50 + 100 * std::exp(-t / 0.035);
        s[i] = std::sin(phase) * std::exp(-t / 0.08);
        phase += kTwoPi * f / kRate;
    }
    return finish(std::move(s), 0.9);
}

}  // namespace sounds

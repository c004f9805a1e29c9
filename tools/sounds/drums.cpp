// The drum kit (see drums.h).
#include "drums.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "biquad.h"
#include "shape.h"
#include "soundfont.h"

namespace sounds {

namespace {

constexpr int kClap = 39, kHat = 42, kKicks[] = {35, 36};

// Phone loudness less the full-range loudness: how much of a drum a small speaker keeps.
double phoneLoss(const std::vector<double>& x) {
    return phoneLoudness100ms(x) - loudness100ms(x);
}

// The kick with its first 25 ms above 600 Hz (the beater on the skin) lifted by `db`, the lift
// fading out over the next 25 ms so the boom underneath is untouched.
std::vector<double> liftAttack(const std::vector<double>& x, double db) {
    Biquad a = Biquad::highPass(600, 0.7071, kRate), b = Biquad::highPass(600, 0.7071, kRate);
    Biquad c = Biquad::lowPass(5000, 0.7071, kRate);
    const double extra = std::pow(10, db / 20) - 1;
    const double hold = 0.025 * kRate, fall = 0.025 * kRate;
    std::vector<double> y(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = static_cast<double>(i);
        const double w = t < hold ? 1
                         : t < hold + fall
                             ? 0.5 + 0.5 * std::cos(std::numbers::pi * (t - hold) / fall)
                             : 0;
        y[i] = x[i] + extra * w * c(b(a(x[i])));
    }
    y.front() = y.back() = 0;
    return y;
}

// Hi-hat air a small speaker and most ears miss, and no speaker plays evenly: taken off above
// 12 kHz (4th-order Butterworth) before the clip is cut.
std::vector<double> belowTwelveKilohertz(std::vector<double> x) {
    Biquad a = Biquad::lowPass(12000, 0.5411961, kRate),
           b = Biquad::lowPass(12000, 1.3065630, kRate);
    for (double& v : x)
        v = b(a(v));
    return x;
}

std::vector<double> rendered(SoundFont& font, int key, double seconds) {
    const Note note{.bank = 128,
                    .program = 0,
                    .key = key,
                    .velocity = 110,
                    .holdSeconds = 0.1,
                    .seconds = seconds + 0.2};
    return font.render(note);
}

void toLoudness(std::vector<double>& x) {
    scale(x, std::pow(10, (kDrumLoudness - loudness100ms(x)) / 20));
}

}  // namespace

std::vector<double> renderHit(SoundFont& font, int key, double seconds) {
    return trimAndFade(rendered(font, key, seconds), seconds, 0.0005, 0.010);
}

Kit renderKit(SoundFont& font) {
    Kit kit;
    kit.raw.push_back({"clap", renderHit(font, kClap, 0.2)});
    // The closed hat rings on a little: 150 ms, the last 40 ms fading.
    kit.raw.push_back(
        {"hat", trimAndFade(belowTwelveKilohertz(rendered(font, kHat, 0.15)), 0.15, 0.0005, 0.04)});
    // Of the two bass drums, the one a small speaker loses least of.
    std::vector<double> best;
    for (int key : kKicks) {
        auto k = renderHit(font, key, 0.2);
        if (best.empty() || phoneLoss(k) > phoneLoss(best)) best = std::move(k), kit.kickKey = key;
    }
    kit.raw.push_back({"kick", std::move(best)});
    return kit;
}

ShapedKit shapeKit(const Kit& kit) {
    ShapedKit out;
    auto clap = kit.raw[0].samples, kick = kit.raw[2].samples;
    auto hat = kit.raw[1].samples;
    // The lift the kick needs to lose no more on a phone than the clap and the hat, less 3 dB.
    const double others = std::min(phoneLoss(clap), phoneLoss(hat)) - 3;
    double lift = 0;
    auto lifted = kick;
    while (phoneLoss(lifted) < others && lift < 24) {
        lift += 0.5;
        lifted = liftAttack(kick, lift);
    }
    out.kickLiftDb = lift;
    for (auto* x : {&clap, &hat, &lifted})
        toLoudness(*x);
    out.shaped = {{"clap", clap}, {"hat", hat}, {"kick", lifted}};
    return out;
}

}  // namespace sounds

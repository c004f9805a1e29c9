// The two pitch readings the renderer tunes by and the tests check the clips by: the strongest
// line of the fundamental's band and the band's energy-weighted centre, on sounds whose answer is
// known: one line, an ensemble of lines a few cents apart, and a line outside the band.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "pitch.h"

namespace {

struct Line {
    double cents, amplitude;
};

// Sines at `cents` from `f0`, with a harmonic an octave up, 1.3 s long (the window and its lead).
std::vector<double> ensemble(double f0, const std::vector<Line>& lines) {
    std::vector<double> x(static_cast<size_t>(1.3 * 48000));
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = static_cast<double>(i) / 48000;
        for (const auto& l : lines) {
            const double f = f0 * std::exp2(l.cents / 1200);
            x[i] += l.amplitude * (std::sin(2 * std::numbers::pi * f * t) +
                                   0.5 * std::sin(4 * std::numbers::pi * f * t + 0.7));
        }
    }
    return x;
}

TEST(PitchReading, FindsTheStrongestLineAndTheBandsCentre) {
    struct Case {
        const char* what;
        double f0;
        std::vector<Line> lines;
        double line, centre;  // expected, cents
    };
    // Two lines: the centre is their mean weighted by energy (amplitude squared).
    const double pair = (1.0 * -12 + 0.64 * 9) / 1.64;
    const Case cases[] = {
        {"one line at F3", 174.614, {{0.4, 1}}, 0.4, 0.4},
        {"one line at F5", 698.456, {{-0.7, 1}}, -0.7, -0.7},
        {"two players at A4", 440, {{-12, 1}, {9, 0.8}}, -12, pair},
        {"a line outside the band is not the key's", 440, {{2, 1}, {80, 1.5}}, 2, 2},
    };
    for (const auto& c : cases) {
        const auto r = sounds::readPitch(ensemble(c.f0, c.lines), c.f0);
        EXPECT_NEAR(r.line, c.line, 0.05) << c.what;
        EXPECT_NEAR(r.centre, c.centre, 0.3) << c.what;
    }
}

}  // namespace

// A second-order IIR filter section with the usual low-, high- and band-pass designs, for
// shaping the noise of the drum sounds.
#pragma once

#include <cmath>
#include <numbers>

namespace sounds {

// Filters a signal one sample at a time. The named designs turn a corner or centre frequency, a Q
// and a sample rate into coefficients, and operator() runs the difference equation on them. Each
// instance carries its own signal history, so give every signal and every stage of a cascade a
// fresh filter, and feed samples in order.
class Biquad {
  public:
    static Biquad lowPass(double f, double q, double rate) { return design(f, q, rate, Kind::Low); }
    static Biquad highPass(double f, double q, double rate) {
        return design(f, q, rate, Kind::High);
    }
    // Peak gain 1 at f.
    static Biquad bandPass(double f, double q, double rate) {
        return design(f, q, rate, Kind::Band);
    }

    double operator()(double x) {
        double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        // Older values move back before newer ones overwrite them; swapped, both delays would hold
        // the same sample.
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    enum class Kind { Low, High, Band };
    static Biquad design(double f, double q, double rate, Kind kind) {
        const double w = 2 * std::numbers::pi * f / rate, c = std::cos(w);
        const double alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        Biquad b;
        switch (kind) {
            case Kind::Low:
                b.b0_ = b.b2_ = (1 - c) / 2 / a0;
                b.b1_ = (1 - c) / a0;
                break;
            case Kind::High:
                b.b0_ = b.b2_ = (1 + c) / 2 / a0;
                b.b1_ = -(1 + c) / a0;
                break;
            case Kind::Band:
                b.b0_ = alpha / a0;
                b.b1_ = 0;
                b.b2_ = -alpha / a0;
                break;
        }
        // All designs share these poles. Dividing by a0 here and above spares operator() a
        // division per sample.
        b.a1_ = -2 * c / a0;
        b.a2_ = (1 - alpha) / a0;
        return b;
    }
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace sounds

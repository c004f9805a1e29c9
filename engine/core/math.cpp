// Colour parsing and affine helpers (see math.h).
#include "engine/core/math.h"

#include <numbers>

namespace eng {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<Color> parseHtmlColor(std::string_view t) {
    if (t.empty() || t[0] != '#') return std::nullopt;
    t.remove_prefix(1);
    // Checking every digit first keeps hexDigit's -1 out of the arithmetic below.
    for (char c : t)
        if (hexDigit(c) < 0) return std::nullopt;
    // Alpha stays 1 when the text gives only three channels.
    float v[4] = {1, 1, 1, 1};
    if (t.size() == 3 || t.size() == 4) {
        // A short digit stands for itself doubled, hence 17: "8" gives 136, the same as "88".
        for (size_t i = 0; i < t.size(); ++i)
            v[i] = hexDigit(t[i]) * 17 / 255.0f;
    } else if (t.size() == 6 || t.size() == 8) {
        for (size_t i = 0; i < t.size() / 2; ++i)
            v[i] = (hexDigit(t[2 * i]) * 16 + hexDigit(t[2 * i + 1])) / 255.0f;
    } else {
        return std::nullopt;
    }
    return Color{v[0], v[1], v[2], v[3]};
}

std::optional<Affine> Affine::inverse() const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return std::nullopt;
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The offset is undone through the inverted linear part: for scale 2 and tx 10, ia is 0.5 and
    // the new tx is -5, so 10 maps back to 0.
    return Affine{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

// Positive angles turn x towards y: 90 degrees takes (1, 0) to about (0, 1).
Affine Affine::rotate(float degrees) {
    float r = degrees * std::numbers::pi_v<float> / 180.0f;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
}

}  // namespace eng

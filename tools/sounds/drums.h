// The three drums of the rhythm test from the SoundFont's GM standard kit: hand clap (39), closed
// hi-hat (42) and a bass drum (35 or 36), trimmed to start on their first millisecond, faded to
// exactly zero, then matched: the kick's attack lifted (its beater, 0.6 to 5 kHz) until a phone
// speaker plays it about as loud as the others, the hat kept below 12 kHz, and all three brought
// to the same K-weighted loudness over their first 100 ms.
#pragma once

#include <vector>

namespace sounds {

class SoundFont;

struct Drum {
    const char* name;
    std::vector<double> samples;
};

struct Kit {
    std::vector<Drum> raw;  // clap, hat (below 12 kHz), kick, trimmed and faded
    int kickKey = 36;
};
Kit renderKit(SoundFont& font);
// One hit of the standard kit's `key`, trimmed to `seconds` and faded, as the kit is made of.
std::vector<double> renderHit(SoundFont& font, int key, double seconds);

struct ShapedKit {
    std::vector<Drum> shaped;  // clap, hat, kick
    double kickLiftDb = 0;
};
ShapedKit shapeKit(const Kit& kit);

// The level every drum is brought to, K-weighted over its first 100 ms.
constexpr double kDrumLoudness = -17;

}  // namespace sounds

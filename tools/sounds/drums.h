// The three drum sounds of the rhythm test, short and unlike each other: a hand clap (band-passed
// noise bursts and a tail), a closed hi-hat (metallic partials and noise above 7 kHz, ~70 ms) and
// a kick (a sine falling from 150 Hz to 50 Hz, ~300 ms). Mono at kRate, fixed noise seeds.
#pragma once

#include <vector>

namespace sounds {

std::vector<float> clap();
std::vector<float> hat();
std::vector<float> kick();

}  // namespace sounds

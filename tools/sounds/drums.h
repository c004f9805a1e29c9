// The three drum sounds of the rhythm test, short, unlike each other and equally loud: a hand
// clap (noise bursts around 2 kHz), a closed hi-hat (a tick between 5.5 and 10 kHz, 80 ms) and a
// kick (a sine falling from 165 Hz to 55 Hz with a soft beater click, 200 ms). Each is at full
// strength in its first millisecond and fades to exactly zero. Mono at kRate, fixed noise seeds.
#pragma once

#include <vector>

namespace sounds {

std::vector<float> clap();
std::vector<float> hat();
std::vector<float> kick();

}  // namespace sounds

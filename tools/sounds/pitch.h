// How far a rendered key is off its pitch, by the two readings a listener's ear agrees with: the
// strongest line near the fundamental and the energy-weighted centre of the fundamental's band.
// Shared by the renderer (which tunes and reports by them) and the tests that check the clips.
#pragma once

#include <span>
#include <vector>

namespace sounds {

// Equal temperament, A4 = 440 Hz.
double midiFrequency(int key);
double cents(double f, double reference);

// The frequency of the strongest spectral peak within 1.5% of `guess`, from a Hann-windowed
// transform of `seconds` of x from `start` seconds on (to a thousandth of a hertz).
double peakFrequency(std::span<const double> x, double guess, double start, double seconds);

// The long window the renderer tunes a key over: after the attack, most of the sound.
constexpr double kPitchStart = 0.15, kPitchSeconds = 0.8;

// The window a key is heard over in the game, where it must be in tune: from 50 ms after its
// onset (the bow's or hammer's first noise over) to 1.25 s, before the next key is pressed.
constexpr double kHeardStart = 0.05, kHeardSeconds = 1.2;
// The fundamental's band: this many cents either side of the key's pitch.
constexpr double kBandCents = 50;

// Both readings of x (its onset at sample 0) against `target`, in cents, over [start, start +
// seconds): the strongest line within the band, and the band's energy-weighted mean frequency
// (an ensemble's players spread around it; a single line sits on it).
struct PitchReading {
    double line = 0, centre = 0;
};
PitchReading readPitch(std::span<const double> x, double target, double start = kHeardStart,
                       double seconds = kHeardSeconds);

// What a tuned key may be off by, in cents, on either reading.
constexpr double kLineTolerance = 1, kCentreTolerance = 3;
inline bool inTune(const PitchReading& r) {
    return r.line > -kLineTolerance && r.line < kLineTolerance && r.centre > -kCentreTolerance &&
           r.centre < kCentreTolerance;
}

}  // namespace sounds

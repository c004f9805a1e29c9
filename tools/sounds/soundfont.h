// Renders single notes and drum hits from a General MIDI SoundFont with FluidSynth: dry (no
// reverb, no chorus), at 48 kHz, highest-quality interpolation, each key retunable by cents.
#pragma once

#include <fluidsynth.h>

#include <string>
#include <vector>

namespace sounds {

constexpr int kRate = 48000;

// How one note is played: a GM program on a bank (128 = drum kits), a MIDI key at a velocity,
// held `holdSeconds` then released, the whole render `seconds` long.
struct Note {
    int bank = 0, program = 0, key = 60, velocity = 100;
    double holdSeconds = 1, seconds = 2;
};

class SoundFont {
  public:
    // Loads the SoundFont; ok() is false (and error() says why) when it cannot.
    explicit SoundFont(const std::string& path);
    ~SoundFont();
    SoundFont(const SoundFont&) = delete;
    SoundFont& operator=(const SoundFont&) = delete;

    bool ok() const { return id_ >= 0; }
    const std::string& error() const { return error_; }

    // The note as mono samples ((left + right) / 2), played `detuneCents` off the key's pitch
    // (0: no tuning, the SoundFont as it is). FluidSynth sets pitches on a grid of whole cents,
    // so only the whole cents of a detuning count.
    // Every render starts from silence, so the same note always gives the same samples.
    std::vector<double> render(const Note& note, double detuneCents = 0);

  private:
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    int id_ = -1;
    std::string error_;
};

}  // namespace sounds

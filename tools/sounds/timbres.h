// The pitched timbres the game offers, as the SoundFont renders them: its GM program, how hard
// and how long each key is played, and the folder under 音感/ its 25 keys go to (the piano's in
// 音感/ itself).
#pragma once

#include <vector>

#include "shape.h"
#include "soundfont.h"

namespace sounds {

constexpr int kKeys = 25;
// Key k of the keyboard: F3 (k = 1, MIDI 53) to F5 (k = 25); A4 (MIDI 69) at k = 17.
constexpr int midiKey(int key) {
    return 52 + key;
}

// The level instruments are brought to: K-weighted, over a key's first second, averaged over
// the keys; and the highest any key may peak.
constexpr double kToneLoudness = -20, kTonePeak = 0.7;

struct Timbre {
    const char* name;
    const char* folder;
    int program, velocity;
    double holdSeconds;  // key down, then released: a sustained sound dies away in the clip
    double clipSeconds, fade;
    // Another program of the same family, for the keys the first cannot be tuned by ear on (its
    // recorded sample wanders in pitch); -1: none.
    int spareProgram;
};

// clang-format off
constexpr Timbre kTimbres[] = {
    {"piano",    "",       0,  96, 1.6, 2.2, 0.05, -1},
    {"guitar",   "吉他",   24, 100, 1.2, 2.2, 0.05, -1},
    // A solo violin, its top keys a cello's: the ensemble (48) is a recorded section whose
    // players spread over 30 cents, heard out of tune by any one correction.
    {"strings",  "弦乐",   40, 100, 1.2, 2.2, 0.05, 42},
    {"clarinet", "单簧管", 71, 100, 1.2, 2.2, 0.05, -1},
    {"marimba",  "马林巴", 12, 100, 1.6, 2.2, 0.05, -1},
};
// clang-format on

// How a key of the timbre is played (before any retuning).
constexpr Note noteOf(const Timbre& t, int midi) {
    return {.bank = 0,
            .program = t.program,
            .key = midi,
            .velocity = t.velocity,
            .holdSeconds = t.holdSeconds,
            .seconds = t.clipSeconds + 0.5};
}
// A key of the timbre rendered `detune` cents off as the SoundFont has it, made a clip.
inline std::vector<double> renderKey(SoundFont& font, const Timbre& t, int midi, double detune) {
    return trimAndFade(font.render(noteOf(t, midi), detune), t.clipSeconds, 0.0005, t.fade);
}

}  // namespace sounds

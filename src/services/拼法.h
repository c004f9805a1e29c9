// How a note is spelled and named: its letter, accidental and octave, spelled in a key or by
// sharps or flats. The staff draws these spellings and the exercises' answers name them.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace 记谱 {

// A spelled note: letter 0 to 6 (C to B), alteration in semitones (-2 to 2) and octave (C4 is
// MIDI 60).
struct 拼法 {
    int 字母 = 0;
    int 升降 = 0;
    int 八度 = 4;
    friend bool operator==(const 拼法&, const 拼法&) = default;
};

// A key by its signature in fifths: 1 to 7 sharps, -1 to -7 flats, 0 C major / A minor.
struct 调 {
    int 五度 = 0;
    // The major key on the tonic's pitch class (MIDI note), or its relative major for a minor
    // key, with the signature that spells it (F# rather than Gb, Db rather than C#).
    static 调 主音(int 主音, bool 小调 = false);
};

// `音` spelled in `调` (the key's own notes by its letters, the others as naturals where they
// are white keys, else by sharps in sharp keys and flats in flat keys); with no key, by sharps.
拼法 拼写(int 音, std::optional<调> 在调);
// The same note spelled by flats instead (a black key as the flat of the letter above).
拼法 降号拼写(int 音);
// `音` written on the line or space of diatonic step `级` (see 音级), whatever accidental that
// takes: 61 on step 29 (D4) is Db4, on step 28 (C4) C#4.
拼法 记于级(int 音, int 级);
// The pieces the spellings are made of, shared with the staff's own key guessing.
inline constexpr std::array<int, 7> 自然音{0, 2, 4, 5, 7, 9, 11};  // C D E F G A B, pitch classes
inline constexpr std::array<int, 7> 大调音程{0, 2, 4, 5, 7, 9, 11};
inline int 模(int a, int m) {
    return ((a % m) + m) % m;
}
int 白键字母(int 类);                     // the letter of a white key's pitch class, or -1
拼法 成拼法(int 音, int 字母, int 升降);  // `音` on letter `字母` with that alteration

// "C4", "F#3", "Bb5", "Cbb2".
std::string 音名(const 拼法& p);
// The note's diatonic step: seven a octave, C4 = 28; one line or space on a staff is one step.
int 音级(const 拼法& p);

}  // namespace 记谱

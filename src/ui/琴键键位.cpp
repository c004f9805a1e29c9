// The computer keys of the piano keys (see 琴键键位.h).
#include "ui/琴键键位.h"

namespace 琴键键位 {

namespace {
using S = eng::Scancode;
// Entry i holds 琴键 i + 1, so index 13 is key 14, F#4 on the 2 key. G and 5 have no entry because B
// and C have no black key between them. Keep each scancode unique, since the lookup stops at its
// first match.
constexpr 键位 k表[25] = {
    {1, S::Z, "Z", "F3", false},     {2, S::S, "S", "F#3", true},
    {3, S::X, "X", "G3", false},     {4, S::D, "D", "G#3", true},
    {5, S::C, "C", "A3", false},     {6, S::F, "F", "A#3", true},
    {7, S::V, "V", "B3", false},     {8, S::B, "B", "C4", false},
    {9, S::H, "H", "C#4", true},     {10, S::N, "N", "D4", false},
    {11, S::J, "J", "D#4", true},    {12, S::M, "M", "E4", false},
    {13, S::Q, "Q", "F4", false},    {14, S::Num2, "2", "F#4", true},
    {15, S::W, "W", "G4", false},    {16, S::Num3, "3", "G#4", true},
    {17, S::E, "E", "A4", false},    {18, S::Num4, "4", "A#4", true},
    {19, S::R, "R", "B4", false},    {20, S::T, "T", "C5", false},
    {21, S::Num6, "6", "C#5", true}, {22, S::Y, "Y", "D5", false},
    {23, S::Num7, "7", "D#5", true}, {24, S::U, "U", "E5", false},
    {25, S::I, "I", "F5", false},
};
}  // namespace

// The array's size is part of the returned type, so callers can range over it without a count.
const 键位 (&全部())[25] {
    return k表;
}

// A linear scan; a key without an entry gives nullopt.
std::optional<int> 琴键之于(eng::Scancode 按键) {
    for (const 键位& k : k表)
        if (k.按键 == 按键) return k.琴键;
    return std::nullopt;
}

}  // namespace 琴键键位

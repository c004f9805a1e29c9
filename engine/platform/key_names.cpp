// The key-name table (see key_names.h). Keys that type a character have that character's code;
// the others are their USB usage number (SDL's scancode) with bit 30 set.
#include "engine/platform/key_names.h"

namespace eng {

namespace {

constexpr KeyCode kScancodeKey = 1 << 30;

constexpr KeyName kNames[] = {
    {"A", 'a'},
    {"B", 'b'},
    {"C", 'c'},
    {"D", 'd'},
    {"E", 'e'},
    {"F", 'f'},
    {"G", 'g'},
    {"H", 'h'},
    {"I", 'i'},
    {"J", 'j'},
    {"K", 'k'},
    {"L", 'l'},
    {"M", 'm'},
    {"N", 'n'},
    {"O", 'o'},
    {"P", 'p'},
    {"Q", 'q'},
    {"R", 'r'},
    {"S", 's'},
    {"T", 't'},
    {"U", 'u'},
    {"V", 'v'},
    {"W", 'w'},
    {"X", 'x'},
    {"Y", 'y'},
    {"Z", 'z'},
    {"1", '1'},
    {"2", '2'},
    {"3", '3'},
    {"4", '4'},
    {"5", '5'},
    {"6", '6'},
    {"7", '7'},
    {"8", '8'},
    {"9", '9'},
    {"0", '0'},
    {"Return", '\r'},
    {"Escape", 27},
    {"Backspace", '\b'},
    {"Tab", '\t'},
    {"Space", ' '},
    {"-", '-'},
    {"=", '='},
    {"[", '['},
    {"]", ']'},
    {"\\", '\\'},
    {";", ';'},
    {"'", '\''},
    {"`", '`'},
    {",", ','},
    {".", '.'},
    {"/", '/'},
    {"Delete", 127},
    {"CapsLock", kScancodeKey | 57},
    {"F1", kScancodeKey | 58},
    {"F2", kScancodeKey | 59},
    {"F3", kScancodeKey | 60},
    {"F4", kScancodeKey | 61},
    {"F5", kScancodeKey | 62},
    {"F6", kScancodeKey | 63},
    {"F7", kScancodeKey | 64},
    {"F8", kScancodeKey | 65},
    {"F9", kScancodeKey | 66},
    {"F10", kScancodeKey | 67},
    {"F11", kScancodeKey | 68},
    {"F12", kScancodeKey | 69},
    {"PrintScreen", kScancodeKey | 70},
    {"ScrollLock", kScancodeKey | 71},
    {"Pause", kScancodeKey | 72},
    {"Insert", kScancodeKey | 73},
    {"Home", kScancodeKey | 74},
    {"PageUp", kScancodeKey | 75},
    {"End", kScancodeKey | 77},
    {"PageDown", kScancodeKey | 78},
    {"Right", kScancodeKey | 79},
    {"Left", kScancodeKey | 80},
    {"Down", kScancodeKey | 81},
    {"Up", kScancodeKey | 82},
    {"Numlock", kScancodeKey | 83},
    {"Keypad /", kScancodeKey | 84},
    {"Keypad *", kScancodeKey | 85},
    {"Keypad -", kScancodeKey | 86},
    {"Keypad +", kScancodeKey | 87},
    {"Keypad Enter", kScancodeKey | 88},
    {"Keypad 1", kScancodeKey | 89},
    {"Keypad 2", kScancodeKey | 90},
    {"Keypad 3", kScancodeKey | 91},
    {"Keypad 4", kScancodeKey | 92},
    {"Keypad 5", kScancodeKey | 93},
    {"Keypad 6", kScancodeKey | 94},
    {"Keypad 7", kScancodeKey | 95},
    {"Keypad 8", kScancodeKey | 96},
    {"Keypad 9", kScancodeKey | 97},
    {"Keypad 0", kScancodeKey | 98},
    {"Keypad .", kScancodeKey | 99},
    {"Application", kScancodeKey | 101},
    {"Keypad =", kScancodeKey | 103},
    {"F13", kScancodeKey | 104},
    {"F14", kScancodeKey | 105},
    {"F15", kScancodeKey | 106},
    {"F16", kScancodeKey | 107},
    {"F17", kScancodeKey | 108},
    {"F18", kScancodeKey | 109},
    {"F19", kScancodeKey | 110},
    {"F20", kScancodeKey | 111},
    {"F21", kScancodeKey | 112},
    {"F22", kScancodeKey | 113},
    {"F23", kScancodeKey | 114},
    {"F24", kScancodeKey | 115},
    {"Left Ctrl", kScancodeKey | 224},
    {"Left Shift", kScancodeKey | 225},
    {"Left Alt", kScancodeKey | 226},
    {"Left GUI", kScancodeKey | 227},
    {"Right Ctrl", kScancodeKey | 228},
    {"Right Shift", kScancodeKey | 229},
    {"Right Alt", kScancodeKey | 230},
    {"Right GUI", kScancodeKey | 231},
};

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

}  // namespace

std::optional<KeyCode> keyFromName(std::string_view name) {
    for (const KeyName& k : kNames)
        if (sameIgnoringCase(k.name, name)) return k.code;
    return std::nullopt;
}

std::span<const KeyName> keyNames() {
    return kNames;
}

}  // namespace eng

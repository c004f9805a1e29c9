// The key-name table (see key_names.h). Keys that type a character have that character's code;
// the others are their USB usage number (SDL's scancode) with bit 30 set. Each also names its
// physical key, the key's position on a US layout.
#include "engine/platform/key_names.h"

namespace eng {

namespace {

// Resolves key names to key codes and physical keys by a linear scan of one constant table.
// keyFromName goes through keyNamed, which compares the text with the rows without regard to ASCII
// case and hands back a copy of the first match; keyNames exposes the same rows for listing, so
// the two cannot disagree. Nothing here changes at run time, so the calls need no setup or order.
// Bit 30 lies above every character code in the table and below the sign bit of a 32-bit int, so
// marked codes stay positive and never meet a character code.
constexpr KeyCode kScancodeKey = 1 << 30;

// Rows without a character give their number twice, under the bit and as the scancode, and the two
// must agree: F1 is 1073741824 + 58 = 1073741882 with Scancode(58). Delete has character code 127
// although its scancode is 76. Keypad keys have rows of their own, so "Keypad 1" and "1" give
// different codes. A new row needs a name that differs from the others by more than case, since
// the search stops at the first match.
constexpr KeyName kNames[] = {
    {"A", 'a', Scancode(4)},
    {"B", 'b', Scancode(5)},
    {"C", 'c', Scancode(6)},
    {"D", 'd', Scancode(7)},
    {"E", 'e', Scancode(8)},
    {"F", 'f', Scancode(9)},
    {"G", 'g', Scancode(10)},
    {"H", 'h', Scancode(11)},
    {"I", 'i', Scancode(12)},
    {"J", 'j', Scancode(13)},
    {"K", 'k', Scancode(14)},
    {"L", 'l', Scancode(15)},
    {"M", 'm', Scancode(16)},
    {"N", 'n', Scancode(17)},
    {"O", 'o', Scancode(18)},
    {"P", 'p', Scancode(19)},
    {"Q", 'q', Scancode(20)},
    {"R", 'r', Scancode(21)},
    {"S", 's', Scancode(22)},
    {"T", 't', Scancode(23)},
    {"U", 'u', Scancode(24)},
    {"V", 'v', Scancode(25)},
    {"W", 'w', Scancode(26)},
    {"X", 'x', Scancode(27)},
    {"Y", 'y', Scancode(28)},
    {"Z", 'z', Scancode(29)},
    {"1", '1', Scancode(30)},
    {"2", '2', Scancode(31)},
    {"3", '3', Scancode(32)},
    {"4", '4', Scancode(33)},
    {"5", '5', Scancode(34)},
    {"6", '6', Scancode(35)},
    {"7", '7', Scancode(36)},
    {"8", '8', Scancode(37)},
    {"9", '9', Scancode(38)},
    {"0", '0', Scancode(39)},
    {"Return", '\r', Scancode(40)},
    {"Escape", 27, Scancode(41)},
    {"Backspace", '\b', Scancode(42)},
    {"Tab", '\t', Scancode(43)},
    {"Space", ' ', Scancode(44)},
    {"-", '-', Scancode(45)},
    {"=", '=', Scancode(46)},
    {"[", '[', Scancode(47)},
    {"]", ']', Scancode(48)},
    {"\\", '\\', Scancode(49)},
    {";", ';', Scancode(51)},
    {"'", '\'', Scancode(52)},
    {"`", '`', Scancode(53)},
    {",", ',', Scancode(54)},
    {".", '.', Scancode(55)},
    {"/", '/', Scancode(56)},
    {"Delete", 127, Scancode(76)},
    {"CapsLock", kScancodeKey | 57, Scancode(57)},
    {"F1", kScancodeKey | 58, Scancode(58)},
    {"F2", kScancodeKey | 59, Scancode(59)},
    {"F3", kScancodeKey | 60, Scancode(60)},
    {"F4", kScancodeKey | 61, Scancode(61)},
    {"F5", kScancodeKey | 62, Scancode(62)},
    {"F6", kScancodeKey | 63, Scancode(63)},
    {"F7", kScancodeKey | 64, Scancode(64)},
    {"F8", kScancodeKey | 65, Scancode(65)},
    {"F9", kScancodeKey | 66, Scancode(66)},
    {"F10", kScancodeKey | 67, Scancode(67)},
    {"F11", kScancodeKey | 68, Scancode(68)},
    {"F12", kScancodeKey | 69, Scancode(69)},
    {"PrintScreen", kScancodeKey | 70, Scancode(70)},
    {"ScrollLock", kScancodeKey | 71, Scancode(71)},
    {"Pause", kScancodeKey | 72, Scancode(72)},
    {"Insert", kScancodeKey | 73, Scancode(73)},
    {"Home", kScancodeKey | 74, Scancode(74)},
    {"PageUp", kScancodeKey | 75, Scancode(75)},
    {"End", kScancodeKey | 77, Scancode(77)},
    {"PageDown", kScancodeKey | 78, Scancode(78)},
    {"Right", kScancodeKey | 79, Scancode(79)},
    {"Left", kScancodeKey | 80, Scancode(80)},
    {"Down", kScancodeKey | 81, Scancode(81)},
    {"Up", kScancodeKey | 82, Scancode(82)},
    {"Numlock", kScancodeKey | 83, Scancode(83)},
    {"Keypad /", kScancodeKey | 84, Scancode(84)},
    {"Keypad *", kScancodeKey | 85, Scancode(85)},
    {"Keypad -", kScancodeKey | 86, Scancode(86)},
    {"Keypad +", kScancodeKey | 87, Scancode(87)},
    {"Keypad Enter", kScancodeKey | 88, Scancode(88)},
    {"Keypad 1", kScancodeKey | 89, Scancode(89)},
    {"Keypad 2", kScancodeKey | 90, Scancode(90)},
    {"Keypad 3", kScancodeKey | 91, Scancode(91)},
    {"Keypad 4", kScancodeKey | 92, Scancode(92)},
    {"Keypad 5", kScancodeKey | 93, Scancode(93)},
    {"Keypad 6", kScancodeKey | 94, Scancode(94)},
    {"Keypad 7", kScancodeKey | 95, Scancode(95)},
    {"Keypad 8", kScancodeKey | 96, Scancode(96)},
    {"Keypad 9", kScancodeKey | 97, Scancode(97)},
    {"Keypad 0", kScancodeKey | 98, Scancode(98)},
    {"Keypad .", kScancodeKey | 99, Scancode(99)},
    {"Application", kScancodeKey | 101, Scancode(101)},
    {"Keypad =", kScancodeKey | 103, Scancode(103)},
    {"F13", kScancodeKey | 104, Scancode(104)},
    {"F14", kScancodeKey | 105, Scancode(105)},
    {"F15", kScancodeKey | 106, Scancode(106)},
    {"F16", kScancodeKey | 107, Scancode(107)},
    {"F17", kScancodeKey | 108, Scancode(108)},
    {"F18", kScancodeKey | 109, Scancode(109)},
    {"F19", kScancodeKey | 110, Scancode(110)},
    {"F20", kScancodeKey | 111, Scancode(111)},
    {"F21", kScancodeKey | 112, Scancode(112)},
    {"F22", kScancodeKey | 113, Scancode(113)},
    {"F23", kScancodeKey | 114, Scancode(114)},
    {"F24", kScancodeKey | 115, Scancode(115)},
    {"Left Ctrl", kScancodeKey | 224, Scancode(224)},
    {"Left Shift", kScancodeKey | 225, Scancode(225)},
    {"Left Alt", kScancodeKey | 226, Scancode(226)},
    {"Left GUI", kScancodeKey | 227, Scancode(227)},
    {"Right Ctrl", kScancodeKey | 228, Scancode(228)},
    {"Right Shift", kScancodeKey | 229, Scancode(229)},
    {"Right Alt", kScancodeKey | 230, Scancode(230)},
    {"Right GUI", kScancodeKey | 231, Scancode(231)},
};

// Folds ASCII capitals only, whatever the locale: 'Q' becomes 81 - 65 + 97 = 113, 'q'. Other
// bytes, those of UTF-8 text included, come back unchanged.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    // Must come first: the loop indexes b by a's length, and a mere prefix, such as "F1" of "F12",
    // must not match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

}  // namespace

// Spaces count and there are no aliases: "keypad enter" finds its row, but "Enter" alone finds
// none, nor does an empty string. The returned copy's name still views a string literal, so it
// outlives the call.
std::optional<KeyName> keyNamed(std::string_view name) {
    for (const KeyName& k : kNames)
        if (sameIgnoringCase(k.name, name)) return k;
    return std::nullopt;
}

// Letter case does not change the code: "Z" and "z" both give 122, the code of 'z'.
std::optional<KeyCode> keyFromName(std::string_view name) {
    if (auto k = keyNamed(name)) return k->code;
    return std::nullopt;
}

// The span views the static table, so it stays valid for the program's life; rows come in table
// order.
std::span<const KeyName> keyNames() {
    return kNames;
}

}  // namespace eng

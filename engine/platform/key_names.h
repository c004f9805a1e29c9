// Key names as SDL spells them ("Return", "Keypad Enter", "Z", "F1"), turned into the engine's
// key codes (SDL's key codes on a US layout) and physical keys, so scripts can name keys without
// SDL.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "engine/platform/keyboard.h"
#include "engine/platform/scancode.h"

namespace eng {

struct KeyName {
    std::string_view name;
    KeyCode code;
    Scancode scancode;  // where the key sits on a US layout
};

// The key code of the physical key `name` (case-insensitive, as SDL compares), or none.
std::optional<KeyCode> keyFromName(std::string_view name);
// The whole entry of the key `name` (code and physical key), or none.
std::optional<KeyName> keyNamed(std::string_view name);
// Every name keyFromName knows, each key once.
std::span<const KeyName> keyNames();

}  // namespace eng

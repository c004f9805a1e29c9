// Which computer key plays which piano key: the 25 keys F3 to F5 on physical keys, as a tracker
// keyboard lays them out (white keys on the letter rows, black keys on the row above each).
#pragma once

#include <optional>
#include <string>

#include "engine/platform/scancode.h"

namespace 琴键键位 {

struct 键位 {
    int 琴键;            // 1 to 25, F3 to F5
    eng::Scancode 按键;  // its physical key
    const char* 标签;    // that key's label on a US layout
    const char* 音名;    // the note's name ("F3", "F#3", ...)
    bool 黑键;
};

// The 25 keys in order, key 1 first.
const 键位 (&全部())[25];
// The piano key a physical key plays, or none.
std::optional<int> 琴键之于(eng::Scancode 按键);

}  // namespace 琴键键位

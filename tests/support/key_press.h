// Key presses as a user makes them: key events queued into the engine's keyboard with the key's
// code and physical key (as a US layout names them), handled in the frame that runs next.
#pragma once

#include <gtest/gtest.h>

#include "engine/loop/engine.h"
#include "engine/platform/key_names.h"

namespace testsupport {

inline eng::KeyEvent keyEvent(eng::Scancode s, bool down) {
    for (const auto& k : eng::keyNames())
        if (k.scancode == s) return {k.code, s, down, false, false, false};
    ADD_FAILURE() << "no key name for scancode " << static_cast<int>(s);
    return {0, s, down, false, false, false};
}

// Presses and releases the key within one frame (with Shift held around it when asked), then
// runs that frame.
inline void pressKey(eng::Engine& e, eng::Scancode s, bool shift = false) {
    if (shift) e.keyboard().queue(keyEvent(eng::Scancode::LeftShift, true));
    e.keyboard().queue(keyEvent(s, true));
    e.keyboard().queue(keyEvent(s, false));
    if (shift) e.keyboard().queue(keyEvent(eng::Scancode::LeftShift, false));
    e.frame();
}

}  // namespace testsupport

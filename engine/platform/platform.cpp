// The platform's default key path (see platform.h).
#include "engine/platform/platform.h"

#include "engine/loop/engine.h"

namespace eng {

bool Platform::sendKey(Engine& engine, KeyCode key, Scancode scancode, bool down) {
    if (down)
        engine.keyboard().queueDown(key, scancode);
    else
        engine.keyboard().queueUp(key, scancode);
    return true;
}

}  // namespace eng

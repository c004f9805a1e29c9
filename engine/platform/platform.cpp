// The platform's default key path (see platform.h).
#include "engine/platform/platform.h"

#include "engine/loop/engine.h"

namespace eng {

bool Platform::sendKey(Engine& engine, KeyCode key, bool down) {
    if (down)
        engine.keyboard().queueDown(key);
    else
        engine.keyboard().queueUp(key);
    return true;
}

}  // namespace eng

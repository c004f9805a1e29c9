// The headless platform's key path (see headless_platform.h).
#include "engine/backend/headless/headless_platform.h"

#include "engine/loop/engine.h"

namespace eng {

bool HeadlessPlatform::sendKey(Engine& engine, KeyCode key, Scancode scancode, bool down) {
    if (down)
        engine.keyboard().queueDown(key, scancode);
    else
        engine.keyboard().queueUp(key, scancode);
    return true;
}

}  // namespace eng

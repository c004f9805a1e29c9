// Clicks through the real pointer path (see click.h).
#include "engine/loop/click.h"

#include "engine/loop/engine.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_behaviour.h"

namespace eng {

std::optional<Vec2> canvasCenter(Engine& engine, GameObject& obj) {
    // Layout runs first so that the placement read below is current.
    layoutWorld(engine.world());
    if (!obj.activeInHierarchy() || !obj.placement.onCanvas) return std::nullopt;
    GameObject* root = &obj;
    while (root->parent())
        root = root->parent();
    // Only the topmost ancestor counts: a Canvas lower in the tree does not qualify the object.
    if (!root->getComponent<Canvas>()) return std::nullopt;
    return obj.placement.center();
}

bool queueClick(Engine& engine, GameObject& obj) {
    auto c = canvasCenter(engine, obj);
    if (!c) return false;
    queueClickAt(engine, *c);
    return true;
}

// The move comes first so the pointer is at p before the press. The next Engine::frame handles the
// queued events.
void queueClickAt(Engine& engine, Vec2 p) {
    engine.pointer().queueMove(p);
    engine.pointer().queueDown(p);
    engine.pointer().queueUp(p);
}

}  // namespace eng

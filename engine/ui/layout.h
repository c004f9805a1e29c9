// The layout pass: places every active object under each canvas (Placement), applying vertical
// lists and scroll-view clipping. Hit testing and drawing run it first.
#pragma once

#include <vector>

#include "engine/scene/game_object.h"

namespace eng {

class World;

// Lays out every canvas of the world.
void layoutWorld(World& world);
// The active canvases (top-level objects with a Canvas), bottom first.
std::vector<GameObject*> canvasRoots(World& world);

// Visits every shown object (active, not being destroyed, under an active canvas) in drawing
// order: canvases bottom first, an object before its children, earlier siblings first.
template <class Visit>
void forEachShown(World& world, Visit visit) {
    std::vector<GameObject*> stack;
    for (GameObject* root : canvasRoots(world)) {
        stack.push_back(root);
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (!o->activeSelf() || o->isDestroying()) continue;
            visit(*o);
            for (size_t i = o->childCount(); i-- > 0;)
                stack.push_back(o->child(i));
        }
    }
}

}  // namespace eng

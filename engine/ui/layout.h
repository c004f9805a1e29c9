// The layout pass: places every active object under each canvas (Placement), applying vertical
// lists and scroll-view clipping. Hit testing and drawing run it first.
#pragma once

#include <vector>

namespace eng {

class World;
class GameObject;

// Lays out every canvas of the world.
void layoutWorld(World& world);
// The active canvases (top-level objects with a Canvas), bottom first.
std::vector<GameObject*> canvasRoots(World& world);

}  // namespace eng

// Clicking a control the way a user does: a pointer press and release at its centre on the
// canvas, handled by the event system in the next frame. Tests and scripts use this path.
#pragma once

#include <optional>

#include "engine/core/math.h"

namespace eng {

class Engine;
class GameObject;

// The canvas position (y up) of the object's centre after a layout pass; none when the object
// is not on an active canvas.
std::optional<Vec2> canvasCenter(Engine& engine, GameObject& obj);
// Queues a press and a release at the centre; false when the object is not on a canvas.
bool queueClick(Engine& engine, GameObject& obj);
void queueClickAt(Engine& engine, Vec2 canvasPos);

}  // namespace eng

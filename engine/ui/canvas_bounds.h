// Where an object lies on its canvas: the bounding box of its last layout placement, in canvas
// units, y up (turned objects give the box around their corners).
#pragma once

#include "engine/core/math.h"

namespace eng {

class GameObject;

Rect canvasBounds(const GameObject& obj);

}  // namespace eng

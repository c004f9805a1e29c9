// What the screen shows, as data: every shown object in drawing order with its name, its
// rectangle in canvas pixels (top-left origin), and its text, picture or button state. Scripts
// write it to a file for tests that look at the game from outside.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace eng {

class GameObject;
class World;

// The object's placed rectangle as [x, y, w, h] on its canvas with y down from the top (the
// bounding box when it is turned), in pixels of the canvas's reference size, to 1/100.
nlohmann::ordered_json canvasRectTopDown(const GameObject& obj, float canvasHeight);

// {"time": time, "wall": wall, "objects": [...]}, each object
//   {"id": N, "parent": N or null, "name": ..., "rect": [x, y, w, h]}
// plus "text" (a text control's string), "sprite" (an image's asset path, null for none),
// "shape" (a shape's paths in order, each {"kind": "line" or "triangles", "points": N}) and
// "button": {"interactable": bool}, each only for an enabled component of that kind. Ids count
// from 1 in drawing order; "parent" is the id of the nearest listed ancestor (null for a
// canvas). Lays the world out first.
nlohmann::ordered_json dumpScene(World& world, double time, double wall);

}  // namespace eng

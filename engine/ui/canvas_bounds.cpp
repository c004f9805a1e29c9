// The canvas bounding box of an object (see canvas_bounds.h).
#include "engine/ui/canvas_bounds.h"

#include <algorithm>

#include "engine/scene/game_object.h"

namespace eng {

// Maps the four corners of the object's own rectangle to the canvas and returns the smallest
// upright box around them. It reads the stored placement, so a layout pass must come first. A 10
// by 10 square turned by 45 degrees gives a box about 14.1 wide.
Rect canvasBounds(const GameObject& obj) {
    const Placement& p = obj.placement;
    const Rect& r = p.own;
    const Vec2 corners[] = {p.toCanvas.apply({r.x, r.y}), p.toCanvas.apply({r.x + r.w, r.y}),
                            p.toCanvas.apply({r.x, r.y + r.h}),
                            p.toCanvas.apply({r.x + r.w, r.y + r.h})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (Vec2 c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace eng

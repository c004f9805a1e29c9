// The letterboxed canvas fit (see canvas_mapping.h).
#include "engine/backend/sdl/canvas_mapping.h"

#include <algorithm>

namespace eng {

CanvasMapping CanvasMapping::fit(int w, int h, Vec2 canvas) {
    CanvasMapping m;
    m.canvas = canvas;
    // A zero size would make the scale 0, and toCanvas divides by it.
    m.outputWidth = std::max(w, 1);
    m.outputHeight = std::max(h, 1);
    // The tighter axis decides: 1600 x 1200 gives min(0.833, 1.111), so the picture is 900 pixels
    // high with bars of 150 above and below.
    m.scale = std::min(m.outputWidth / canvas.x, m.outputHeight / canvas.y);
    m.offset = {(m.outputWidth - canvas.x * m.scale) / 2,
                (m.outputHeight - canvas.y * m.scale) / 2};
    return m;
}

Vec2 CanvasMapping::toCanvas(Vec2 p) const {
    return {(p.x - offset.x) / scale, canvas.y - (p.y - offset.y) / scale};
}

Vec2 CanvasMapping::toPixels(Vec2 c) const {
    return {offset.x + c.x * scale, offset.y + (canvas.y - c.y) * scale};
}

Rect CanvasMapping::toPixels(const Rect& r) const {
    // With y up, the top edge is r.y + r.h.
    Vec2 topLeft = toPixels(Vec2{r.x, r.y + r.h});
    return {topLeft.x, topLeft.y, r.w * scale, r.h * scale};
}

}  // namespace eng

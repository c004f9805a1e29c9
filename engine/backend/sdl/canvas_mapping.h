// The letterboxed fit of the reference canvas (y up) into an output of pixels (y down): drawing
// maps canvas to pixels, input maps window pixels back to the canvas with the inverse.
#pragma once

#include "engine/core/math.h"

namespace eng {

struct CanvasMapping {
    Vec2 canvas{1920, 1080};  // reference size in canvas units
    float scale = 1;          // output pixels per canvas unit
    Vec2 offset;              // top-left pixel of the canvas area
    int outputWidth = 1920, outputHeight = 1080;

    // The largest aspect-keeping fit of `canvas` centred in an output of w x h pixels.
    static CanvasMapping fit(int w, int h, Vec2 canvas = {1920, 1080});

    // Output pixel (y down) to canvas point (y up); points in the bars land outside the canvas.
    Vec2 toCanvas(Vec2 pixel) const;
    // Canvas point (y up) to output pixel (y down).
    Vec2 toPixels(Vec2 canvasPoint) const;
    // A canvas-space rectangle as a pixel rectangle (x, y = top-left, y down).
    Rect toPixels(const Rect& canvasRect) const;
    // The canvas area in pixels (the output minus the letterbox bars).
    Rect canvasArea() const { return {offset.x, offset.y, canvas.x * scale, canvas.y * scale}; }
};

}  // namespace eng

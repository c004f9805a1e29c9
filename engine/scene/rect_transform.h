// Layout rectangle of a scene object, in the style of anchored UI layouts.
// Space is y-up. The rectangle in the parent's space spans from
//   parentMin + parentSize * anchorMin + offsetMin  to  parentMin + parentSize * anchorMax +
//   offsetMax,
// where offsetMin = anchoredPosition - sizeDelta * pivot and
//       offsetMax = anchoredPosition + sizeDelta * (1 - pivot).
// Scale and rotation (degrees, counter-clockwise) turn the object about its pivot.
#pragma once

#include "engine/core/math.h"

namespace eng {

struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    Vec3 localScale{1, 1, 1};
    float rotation = 0;

    Vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vec2 offsetMax() const { return anchoredPosition + sizeDelta * (Vec2{1, 1} - pivot); }
    void setOffsetMin(Vec2 v) {
        Vec2 d = v - offsetMin();
        sizeDelta = sizeDelta - d;
        anchoredPosition = anchoredPosition + d * (Vec2{1, 1} - pivot);
    }
    void setOffsetMax(Vec2 v) {
        Vec2 d = v - offsetMax();
        sizeDelta = sizeDelta + d;
        anchoredPosition = anchoredPosition + d * pivot;
    }

    // The rectangle in the parent's own space, given the parent's own rectangle.
    Rect rectInParent(const Rect& parent) const {
        Vec2 lo{parent.x + parent.w * anchorMin.x + offsetMin().x,
                parent.y + parent.h * anchorMin.y + offsetMin().y};
        Vec2 hi{parent.x + parent.w * anchorMax.x + offsetMax().x,
                parent.y + parent.h * anchorMax.y + offsetMax().y};
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
};

// Where the layout pass last placed an object on its canvas.
struct Placement {
    Affine toCanvas;                      // own space -> canvas space (y up, 0..1920 x 0..1080)
    Rect own;                             // the rectangle in own space, pivot at the origin
    Rect clip{-1e9f, -1e9f, 2e9f, 2e9f};  // canvas-space clip of enclosing scroll views
    bool onCanvas = false;
    // The rectangle's centre and corners on the canvas.
    Vec2 center() const { return toCanvas.apply(own.center()); }
};

}  // namespace eng

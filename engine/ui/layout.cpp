// The layout pass (see layout.h). An explicit stack keeps deep trees off the call stack.
#include "engine/ui/layout.h"

#include <algorithm>

#include "engine/scene/world.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_behaviour.h"

namespace eng {

// Computes placements from each canvas root downwards. layoutWorld gives a root from canvasRoots a
// rectangle of its reference resolution, then takes objects off a stack and calls placeChildren,
// which derives each child's placement from its parent's. A parent must be placed before its
// children, because its transform, rectangle and clip are the inputs for theirs.
std::vector<GameObject*> canvasRoots(World& world) {
    std::vector<GameObject*> out;
    for (auto& r : world.roots())
        if (r->activeSelf() && !r->isDestroying() && r->getComponent<Canvas>())
            out.push_back(r.get());
    return out;
}

namespace {

Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Rectangles that do not overlap get size 0, not a negative one: x spans 0 to 10 and 20 to 30
    // give x0 = 20, x1 = 10 and width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Clips are upright rectangles, so a turned scroll view clips to the box around its corners.
Rect canvasBounds(const Placement& p) {
    Vec2 c[4] = {p.toCanvas.apply({p.own.x, p.own.y}),
                 p.toCanvas.apply({p.own.x + p.own.w, p.own.y}),
                 p.toCanvas.apply({p.own.x, p.own.y + p.own.h}),
                 p.toCanvas.apply({p.own.x + p.own.w, p.own.y + p.own.h})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& v : c) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void placeChildren(GameObject& parent) {
    // The list rewrites the children's rect transforms, so it must run before the loop below reads
    // them.
    if (auto* list = parent.getComponent<VerticalLayoutGroup>()) list->arrange(parent);
    const Placement& pp = parent.placement;
    Rect childClip = pp.clip;
    if (auto* scroll = parent.getComponent<ScrollRect>()) {
        scroll->clamp();
        childClip = intersect(childClip, canvasBounds(pp));
    }
    for (size_t i = 0; i < parent.childCount(); ++i) {
        GameObject* c = parent.child(i);
        const RectTransform& rt = c->rect();
        Rect r = rt.rectInParent(pp.own);
        Vec2 pivot{r.x + r.w * rt.pivot.x, r.y + r.h * rt.pivot.y};
        // Applied from right to left: scale, then turn, then move to the pivot.
        Affine local = Affine::translate(pivot) * Affine::rotate(rt.rotation) *
                       Affine::scale({rt.localScale.x, rt.localScale.y});
        Placement& p = c->placement;
        p.toCanvas = pp.toCanvas * local;
        // The pivot is the origin of the child's own space, so turning and scaling happen around
        // it: a width of 100 with pivot 0.5 runs from -50 to 50.
        p.own = {-r.w * rt.pivot.x, -r.h * rt.pivot.y, r.w, r.h};
        p.clip = childClip;
        p.onCanvas = true;
    }
}

}  // namespace

void layoutWorld(World& world) {
    std::vector<GameObject*> stack;
    for (GameObject* root : canvasRoots(world)) {
        auto* canvas = root->getComponent<Canvas>();
        Placement& p = root->placement;
        p.toCanvas = {};
        p.own = {0, 0, canvas->referenceResolution.x, canvas->referenceResolution.y};
        p.clip = p.own;
        p.onCanvas = true;
        stack.push_back(root);
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            placeChildren(*o);
            // Pushed last to first, so that siblings are popped in order. An inactive child has
            // been placed by its parent, but nothing below it is visited.
            for (size_t i = o->childCount(); i-- > 0;)
                if (o->child(i)->activeSelf()) stack.push_back(o->child(i));
        }
    }
}

}  // namespace eng

// Scroll view (see scroll_view.h).
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

namespace eng {

GameObject* ScrollRect::contentObject() const {
    return gameObject()->findChild(content);
}

bool ScrollRect::handlesPointer(PointerEventType t) const {
    return t == PointerEventType::BeginDrag || t == PointerEventType::Drag ||
           t == PointerEventType::EndDrag || t == PointerEventType::Scroll;
}

void ScrollRect::moveBy(Vec2 d) const {
    GameObject* c = contentObject();
    if (!c) return;
    auto& p = c->rect().anchoredPosition;
    if (horizontal) p.x += d.x;
    if (vertical) p.y += d.y;
    clamp();
}

ScrollRect::Extent ScrollRect::verticalExtent() const {
    GameObject* c = contentObject();
    if (!c) return {};
    const Rect& view = gameObject()->placement.own;
    Rect inParent = c->rect().rectInParent(view);
    // Content taller than the view may move up until its bottom meets the view's bottom.
    float top = inParent.y + inParent.h, viewTop = view.y + view.h;
    return {top - viewTop, std::max(0.0f, inParent.h - view.h)};
}

float ScrollRect::scrolledDown() const {
    return verticalExtent().over;
}

float ScrollRect::scrollRange() const {
    return verticalExtent().slack;
}

float ScrollRect::viewHeight() const {
    return gameObject()->placement.own.h;
}

void ScrollRect::scrollDownTo(float down) {
    velocity_ = {};
    GameObject* c = contentObject();
    if (!c) return;
    Extent e = verticalExtent();
    c->rect().anchoredPosition.y += std::clamp(down, 0.0f, e.slack) - e.over;
}

void ScrollRect::clamp() const {
    GameObject* c = contentObject();
    if (!c) return;
    const Rect& view = gameObject()->placement.own;
    Rect inParent = c->rect().rectInParent(view);
    auto& p = c->rect().anchoredPosition;
    if (vertical) {
        Extent e = verticalExtent();
        if (e.over < 0) p.y -= e.over;
        if (e.over > e.slack) p.y -= e.over - e.slack;
    }
    if (horizontal) {
        float slack = std::max(0.0f, inParent.w - view.w);
        float left = view.x - inParent.x;  // how far the content's left is beyond the view's left
        if (left < 0) p.x += left;
        if (left > slack) p.x += left - slack;
    }
}

void ScrollRect::onPointer(PointerEventType t, PointerEventData& d) {
    if (!isActiveAndEnabled()) return;
    GameObject* c = contentObject();
    if (t == PointerEventType::BeginDrag && c) {
        // The drag starts once the pointer has moved a little: from then on the content keeps
        // the offset it had at the press, so it stays under the finger.
        dragStart_ = c->rect().anchoredPosition;
        dragPress_ = d.pressPosition;
        dragging_ = true;
        velocity_ = {};
        lastPos_ = dragStart_;
    }
    if (t == PointerEventType::Drag && c) {
        if (dragging_) {
            Vec2 at = dragStart_ + (d.position - dragPress_);
            moveBy(at - c->rect().anchoredPosition);
        } else {
            moveBy(d.delta);
        }
    }
    if (t == PointerEventType::EndDrag) dragging_ = false;
    if (t == PointerEventType::Scroll) {
        velocity_ = {};
        moveBy({0, -d.scroll * wheelStep});
    }
}

void ScrollRect::update() {
    GameObject* c = contentObject();
    float dt = static_cast<float>(host().deltaTime());
    if (!c || dt <= 0) return;
    Vec2 p = c->rect().anchoredPosition;
    if (dragging_) {
        // The speed over the last frame, smoothed a little so one uneven frame does not decide
        // the glide.
        Vec2 v = (p - lastPos_) * (1 / dt);
        velocity_ = velocity_ * 0.3f + v * 0.7f;
        lastPos_ = p;
        return;
    }
    if (!inertia || (velocity_.x == 0 && velocity_.y == 0)) return;
    velocity_ = velocity_ * std::pow(decelerationRate, dt);
    if (std::hypot(velocity_.x, velocity_.y) < 10) {  // a crawl no eye follows
        velocity_ = {};
        return;
    }
    moveBy(velocity_ * dt);
    if (c->rect().anchoredPosition == p) velocity_ = {};  // stopped at an end
}

void ScrollRect::read(const nlohmann::json& fields, ReadContext& ctx) {
    FieldReader r(fields, ctx);
    readCommon(r);
    r.get("content", content);
    r.get("vertical", vertical);
    r.get("horizontal", horizontal);
    r.get("wheelStep", wheelStep);
    r.get("inertia", inertia);
    r.get("decelerationRate", decelerationRate);
    if (decelerationRate < 0 || decelerationRate >= 1)
        r.fail("\"decelerationRate\" must be 0 to below 1");
    r.finish();
}

}  // namespace eng

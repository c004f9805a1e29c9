// Scroll view (see scroll_view.h).
#include "engine/ui/scroll_view.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"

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

void ScrollRect::scrollDownTo(float down) const {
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
    if (t == PointerEventType::Scroll) moveBy({0, -d.scroll * wheelStep});
}

void ScrollRect::read(const nlohmann::json& fields, ReadContext& ctx) {
    FieldReader r(fields, ctx);
    readCommon(r);
    r.get("content", content);
    r.get("vertical", vertical);
    r.get("horizontal", horizontal);
    r.get("wheelStep", wheelStep);
    r.finish();
}

}  // namespace eng

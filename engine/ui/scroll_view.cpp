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

void ScrollRect::clamp() const {
    GameObject* c = contentObject();
    if (!c) return;
    const Rect& view = gameObject()->placement.own;
    Rect inParent = c->rect().rectInParent(view);
    auto& p = c->rect().anchoredPosition;
    if (vertical) {
        // Content taller than the view may move up until its bottom meets the view's bottom.
        float top = inParent.y + inParent.h, viewTop = view.y + view.h;
        float slack = std::max(0.0f, inParent.h - view.h);
        float over = top - viewTop;  // how far the content's top is above the view's top
        if (over < 0) p.y -= over;
        if (over > slack) p.y -= over - slack;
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
    if (t == PointerEventType::Drag) moveBy(d.delta);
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

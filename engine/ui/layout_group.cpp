// Vertical list arrangement (see layout_group.h).
#include "engine/ui/layout_group.h"

#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"

namespace eng {

// Stacks the active children from the top down by rewriting their rect transforms, and can then
// fit the list's height to them; read loads the spacing and paddings. With paddingTop 10, spacing
// 5 and two unscaled children 20 high, they land at -10 and -35, and y ends at 55.
void VerticalLayoutGroup::arrange(GameObject& self) const {
    float y = paddingTop;
    bool first = true;
    for (size_t i = 0; i < self.childCount(); ++i) {
        GameObject* c = self.child(i);
        if (!c->activeSelf() || c->isDestroying()) continue;
        if (!first) y += spacing;
        first = false;
        RectTransform& rt = c->rect();
        float h = rt.sizeDelta.y * rt.localScale.y;
        // Stretch across the list, top-anchored, stacked downwards.
        rt.anchorMin = {0, 1};
        rt.anchorMax = {1, 1};
        rt.pivot = {0.5f, 1};
        // Relative to the stretched width: paddings of 20 left and 10 right make the child 30
        // narrower and shift its centre 5 to the right.
        rt.sizeDelta.x = -(paddingLeft + paddingRight);
        rt.anchoredPosition = {(paddingLeft - paddingRight) / 2, -y};
        y += h;
    }
    if (fitHeight) {
        RectTransform& own = self.rect();
        // sizeDelta.y is the height itself only when the vertical anchors meet, so a stretched
        // list is left alone.
        if (own.anchorMin.y == own.anchorMax.y) own.sizeDelta.y = y + paddingBottom;
    }
}

void VerticalLayoutGroup::read(const nlohmann::json& fields, ReadContext& ctx) {
    FieldReader r(fields, ctx);
    readCommon(r);
    r.get("spacing", spacing);
    r.get("paddingTop", paddingTop);
    r.get("paddingBottom", paddingBottom);
    r.get("paddingLeft", paddingLeft);
    r.get("paddingRight", paddingRight);
    r.get("fitHeight", fitHeight);
    r.finish();
}

}  // namespace eng

// The visible range of a row list (see 行窗口.h).
#include "ui/行窗口.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_behaviour.h"

行范围 可见行(const 行排布& 排布, int 行数, float 已滚, float 视高, int 余量) {
    if (行数 <= 0) return {};
    float 步 = 排布.步长();
    if (步 <= 0) return {0, 行数 - 1};
    // Within the scrolling range, as the scroll view will keep it at its next layout.
    已滚 = std::clamp(已滚, 0.0f, std::max(0.0f, 排布.总高(行数) - 视高));
    // Row i is seen when its top is above the band's bottom and its bottom below the band's top.
    double 顶 = 已滚 - 排布.上边距;
    int 首 = static_cast<int>(std::floor((顶 - 排布.行高) / 步)) + 1;
    int 尾 = static_cast<int>(std::ceil((顶 + 视高) / 步)) - 1;
    return {std::max(0, 首 - 余量), std::min(行数 - 1, 尾 + 余量)};
}

eng::Rect 布局矩形(const eng::GameObject& o) {
    const eng::RectTransform& rt = o.rect();
    eng::Rect r;
    if (!o.parent()) {
        if (auto* canvas = o.getComponent<eng::Canvas>())
            return {0, 0, canvas->referenceResolution.x, canvas->referenceResolution.y};
        r = {0, 0, rt.sizeDelta.x, rt.sizeDelta.y};
    } else {
        r = rt.rectInParent(布局矩形(*o.parent()));
    }
    return {-r.w * rt.pivot.x, -r.h * rt.pivot.y, r.w, r.h};
}

std::optional<视口读数> 读视口(const eng::GameObject& 内容) {
    const eng::GameObject* 视口 = 内容.parent();
    if (!视口) return std::nullopt;
    auto* scroll = 视口->getComponent<eng::ScrollRect>();
    if (!scroll || scroll->contentObject() != &内容) return std::nullopt;
    eng::Rect 视 = 布局矩形(*视口);
    eng::Rect 内 = 内容.rect().rectInParent(视);
    return 视口读数{(内.y + 内.h) - (视.y + 视.h), 视.h};
}

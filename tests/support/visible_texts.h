// The texts a user can see: text controls in the draw list, kept where some of their box lies
// inside their clip, top of the canvas first. For the list tests (rows scrolled in and out).
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/draw_list.h"
#include "engine/ui/text.h"

namespace testsupport {

struct 看见的行 {
    std::string 文本;
    float 顶;  // canvas y of the text's top edge (y up)
};

// The shown texts that `要` keeps, top first.
inline std::vector<看见的行> 看见的文本行(eng::World& world,
                                          const std::function<bool(const eng::Text&)>& 要) {
    std::vector<看见的行> out;
    for (const eng::DrawItem& d : eng::buildDrawList(world)) {
        if (d.kind != eng::DrawItem::Kind::Text || !要(*d.text)) continue;
        float 底 = d.toCanvas.apply({d.rect.x, d.rect.y}).y;
        float 顶 = d.toCanvas.apply({d.rect.x, d.rect.y + d.rect.h}).y;
        float 见 = std::min(顶, d.clip.y + d.clip.h) - std::max(底, d.clip.y);
        if (见 > 0) out.push_back({d.text->text, 顶});
    }
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.顶 > b.顶; });
    return out;
}

// Their texts alone.
inline std::vector<std::string> 文本们(const std::vector<看见的行>& 行们) {
    std::vector<std::string> out;
    for (auto& r : 行们)
        out.push_back(r.文本);
    return out;
}

}  // namespace testsupport

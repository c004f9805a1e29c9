// Which rows of a vertical list of fixed-height rows can be seen: the arithmetic of the visible
// range, and how far a scroll view's content is scrolled, read from the layout rectangles.
#pragma once

#include <optional>

#include "engine/core/math.h"

namespace eng {
class GameObject;
}

// Rows 首 to 尾, both included; empty when 尾 < 首.
struct 行范围 {
    int 首 = 0;
    int 尾 = -1;
    bool 含(int 序号) const { return 序号 >= 首 && 序号 <= 尾; }
    int 个数() const { return 尾 < 首 ? 0 : 尾 - 首 + 1; }
    friend bool operator==(const 行范围&, const 行范围&) = default;
};

// Rows of 行高 with 间距 between them, 上边距 above the first and 下边距 below the last.
struct 行排布 {
    float 行高 = 0;
    float 间距 = 0;
    float 上边距 = 0;
    float 下边距 = 0;
    float 步长() const { return 行高 + 间距; }
    float 行顶(int 序号) const { return 上边距 + static_cast<float>(序号) * 步长(); }
    // The height of the rows 首 to 尾 with the spacing between them (0 when empty).
    float 跨度(行范围 r) const {
        return r.个数() == 0 ? 0 : static_cast<float>(r.个数()) * 步长() - 间距;
    }
    float 总高(int 行数) const { return 上边距 + 跨度({0, 行数 - 1}) + 下边距; }
};

// The rows that overlap the band from 已滚 to 已滚 + 视高 (distances down from the list's top),
// widened by 余量 rows each way and kept within 0 to 行数 - 1. 已滚 is first brought within the
// scrolling range (0 to the list's height less the view's).
行范围 可见行(const 行排布& 排布, int 行数, float 已滚, float 视高, int 余量);

// An object's rectangle in its own space (pivot at the origin) as the layout pass would place
// it, worked out from the layout rectangles of it and its ancestors as they stand now.
eng::Rect 布局矩形(const eng::GameObject& o);

struct 视口读数 {
    float 已滚 = 0;  // how far the content's top is above the viewport's top
    float 视高 = 0;  // the viewport's height
};
// When 内容 is the content of a scroll view (its parent's ScrollRect scrolls it): how far it is
// scrolled and how tall the view is, from the layout rectangles as they stand now (no layout
// pass needed). None otherwise.
std::optional<视口读数> 读视口(const eng::GameObject& 内容);

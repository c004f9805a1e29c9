// The staff: shows notes in notation in its object's rectangle, on a light card. Lines, ledger
// lines, stems and bar lines are one shape; clefs, noteheads and accidentals are pictures
// ("图片/五线谱/...", drawn white and tinted). The layout is 记谱's; the player's differing
// notes are in 错色. Laid out at the rectangle's size when shown; shown again after a resize.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "ui/记谱.h"

namespace eng {
class GameObject;
}

class 五线谱 : public eng::Component {
  public:
    static constexpr eng::Color 纸色{0.97f, 0.96f, 0.93f, 1};
    static constexpr eng::Color 墨色{0.10f, 0.13f, 0.16f, 1};
    static constexpr eng::Color 错色{0.78f, 0.18f, 0.14f, 1};
    static constexpr float 最大间距 = 26;  // canvas units between two staff lines, at most

    // Draws 面 (nothing, and the card hidden, when it has no notes).
    void 显示(const 记谱::谱面& 面);
    void 清空() { 显示({}); }

    const 记谱::排版& 版() const { return 版_; }
    std::string 文本() const { return 记谱::文本(版_); }

    // Where the layout put things, in the object's own space (y up): the staff space, the x of
    // the staff's left end and the y of each staff's bottom line.
    float 间距() const { return 间_; }
    float 左端() const { return 角_.x + 左_; }
    float 底线(记谱::谱表 表) const;
    eng::Vec2 符头中心(const 记谱::符头& h) const;

  private:
    void 画();

    记谱::排版 版_;
    float 间_ = 0;        // canvas units per staff space
    float 左_ = 0;        // the staff's left end, from the rectangle's left edge
    float 零_ = 0;        // the (upper) staff's bottom line, from the rectangle's bottom edge
    eng::Vec2 角_{0, 0};  // the rectangle's bottom left corner in own space
};

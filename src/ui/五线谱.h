// The staff: shows notes in notation in its object's rectangle, on a light card. Lines, ledger
// lines, stems and bar lines are one shape; clefs, noteheads and accidentals are pictures
// ("图片/五线谱/...", drawn white and tinted). The layout is 记谱's; the player's differing
// notes are in 错色. Laid out at the rectangle's size when shown; shown again after a resize.
// Noteheads are never smaller than 最小间距 while there is room: notes that do not fit on one
// line at that size go on two staff systems (the player's answer under the right one), then
// four, and only then does the card grow downward, by at most what its owner allows.
#pragma once

#include <algorithm>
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
    // At least, while the card has room: a notehead is one space tall, so 18 canvas units
    // (12 px at 1280 x 720). The largest the top levels' verdicts get in the screens' cards: the
    // dictation's (324 units tall) holds two systems of eight notes at about 19.
    static constexpr float 最小间距 = 18;
    static constexpr float 行距 = 0.8f;  // spaces between one system's notation and the next's

    // How far (canvas units) the card may grow below its rectangle's bottom edge when the notes
    // do not fit at 最小间距; 0, the default: never. The growth is undone on the next 显示.
    void 设可长(float 下延) { 可长_ = std::max(0.f, 下延); }

    // Draws 面 (nothing, and the card hidden, when it has no notes).
    void 显示(const 记谱::谱面& 面);
    void 清空() { 显示({}); }

    const 记谱::排版& 版() const { return 版_; }
    std::string 文本() const { return 记谱::文本(版_); }

    // Where the layout put things, in the object's own space (y up): the staff space, the x of
    // the systems' left end and the y of each staff's bottom line on each system.
    float 间距() const { return 间_; }
    float 左端() const { return 角_.x + 左_; }
    float 底线(记谱::谱表 表, int 行 = 0) const;
    eng::Vec2 符头中心(const 记谱::符头& h) const;

  private:
    void 画();
    void 复原();

    记谱::排版 版_;
    float 间_ = 0;               // canvas units per staff space
    float 左_ = 0;               // the systems' left end, from the rectangle's left edge
    std::vector<float> 零_;      // each system's (upper) bottom line, from the rectangle's bottom
    eng::Vec2 角_{0, 0};         // the rectangle's bottom left corner in own space
    float 可长_ = 0;             // see 设可长
    float 长了_ = 0;             // how far this card grew for the notes shown
    eng::Vec2 长后位_, 长后大_;  // its rectangle's position and size once grown
};

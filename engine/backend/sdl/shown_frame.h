// What the window last showed, so that a frame that would draw exactly the same again is not
// drawn and presented: a screen at rest costs no rendering. Texts are compared by content (a Text
// changes in place), shapes by revision; pictures by identity (they never change).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/draw_list.h"
#include "engine/ui/text.h"

namespace eng {

class ShownFrame {
  public:
    // Whether `items` drawn on an output of w x h pixels shows what was last remembered.
    bool same(const std::vector<DrawItem>& items, int w, int h) const;
    void remember(const std::vector<DrawItem>& items, int w, int h);
    // The next frame is drawn whatever it holds (the window was exposed, resized, reset).
    void forget() { valid_ = false; }

  private:
    struct Shown {
        DrawItem item;  // its text pointer is only compared, never followed
        std::string text;
        int fontSize = 0;
        TextAlign alignment = TextAlign::Center;
        bool wrap = false, bold = false;
        float lineSpacing = 0;
        uint64_t shapeRevision = 0;
    };
    static Shown capture(const DrawItem& d);
    static bool equal(const Shown& a, const DrawItem& b);

    std::vector<Shown> shown_;
    int w_ = 0, h_ = 0;
    bool valid_ = false;
};

}  // namespace eng

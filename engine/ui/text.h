// Text control: a string drawn with the UI font at a size, colour and alignment, with line feeds
// and optional wrapping at the control's width.
#pragma once

#include <string>

#include "engine/ui/ui_behaviour.h"

namespace eng {

enum class TextAlign {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight
};

class Text : public Cloneable<Text, Graphic> {
  public:
    Text() { raycastTarget = false; }
    std::string text;
    // The template's text (a catalogue's source text): every object made from the template
    // shows its translation in `text`. Empty for texts that code sets.
    std::string source;
    int fontSize = 36;
    TextAlign alignment = TextAlign::Center;
    bool wrap = true;
    bool bold = false;
    float lineSpacing = 1.0f;

    void read(const nlohmann::json& fields, ReadContext& ctx) override;
};

}  // namespace eng

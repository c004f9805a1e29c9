// What to draw this frame, bottom to top: the images, texts and shapes of every active canvas in
// tree order (later siblings above earlier ones), with button tints applied. Renderers draw it.
#pragma once

#include <memory>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/core/math.h"

namespace eng {

class World;
class Text;
class Shape;

struct DrawItem {
    enum class Kind { Image, Text, Shape };
    Kind kind = Kind::Image;
    Affine toCanvas;                       // own space -> canvas (y up)
    Rect rect;                             // own-space rectangle
    Rect clip;                             // canvas-space clip rectangle
    Color color;                           // tint, state tint included
    std::shared_ptr<const Sprite> sprite;  // images; null draws a plain colour
    bool preserveAspect = false;
    const Text* text = nullptr;    // texts; valid until the scene changes
    const Shape* shape = nullptr;  // shapes; valid until the scene changes
    float rotation = 0;            // degrees, accumulated from the ancestors
    Vec2 scale{1, 1};              // accumulated scale (text size follows it)
};

// Runs the layout pass, then lists what to draw.
std::vector<DrawItem> buildDrawList(World& world);

}  // namespace eng

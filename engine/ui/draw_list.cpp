// Draw list building (see draw_list.h).
#include "engine/ui/draw_list.h"

#include <cmath>

#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/selectable.h"
#include "engine/ui/shape.h"
#include "engine/ui/text.h"

namespace eng {

// Runs the layout pass and turns each enabled image, text and shape on a shown object into one
// draw item, in the order forEachShown visits them. Transform, rectangle and clip are copied from
// the object's placement, which is why the layout has to come first.
std::vector<DrawItem> buildDrawList(World& world) {
    layoutWorld(world);
    std::vector<DrawItem> out;
    forEachShown(world, [&](GameObject& o) {
        const Placement& p = o.placement;
        Color tint = Color::white();
        Graphic* tinted = nullptr;
        if (auto* s = o.getComponent<Selectable>(); s && s->enabled()) {
            tint = s->tint();
            tinted = s->targetGraphic();
        }
        for (auto& c : o.components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g || !g->enabled()) continue;
            DrawItem d;
            d.toCanvas = p.toCanvas;
            d.rect = p.own;
            d.clip = p.clip;
            // The state tint multiplies only the selectable's target graphic; other graphics on
            // the same object keep their own colour.
            d.color = g == tinted ? g->color * tint : g->color;
            const Affine& m = p.toCanvas;
            // (a, b) and (c, d) are read as the turned and scaled x and y axes: their lengths are
            // the scale, and the angle of the first is the rotation. With a = 0 and b = 2 the x
            // scale is 2 and the rotation 90 degrees.
            d.scale = {std::hypot(m.a, m.b), std::hypot(m.c, m.d)};
            d.rotation = std::atan2(m.b, m.a) * 180.0f / 3.14159265f;
            if (auto* img = dynamic_cast<Image*>(g)) {
                d.kind = DrawItem::Kind::Image;
                d.sprite = img->sprite;
                d.preserveAspect = img->preserveAspect;
            } else if (auto* t = dynamic_cast<Text*>(g)) {
                d.kind = DrawItem::Kind::Text;
                d.text = t;
            } else if (auto* sh = dynamic_cast<Shape*>(g)) {
                d.kind = DrawItem::Kind::Shape;
                d.shape = sh;
            } else {
                // A graphic of another type has no item kind, so it is left out of the list.
                continue;
            }
            out.push_back(std::move(d));
        }
    });
    return out;
}

}  // namespace eng

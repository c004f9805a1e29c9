// The scene dump (see scene_dump.h).
#include "engine/ui/scene_dump.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/selectable.h"
#include "engine/ui/shape.h"
#include "engine/ui/text.h"

namespace eng {

namespace {

// Builds a JSON snapshot of the shown objects in one pass. dumpScene lays the world out first,
// because canvasRectTopDown only reads the placement stored on each object. The visit numbers
// objects as it meets them and looks parents up among the numbers given so far, so an ancestor has
// to be visited before its descendants to be found. Lengths are rounded to 1/100 on the way out.
double hundredths(float v) {
    return std::round(static_cast<double>(v) * 100) / 100;
}

const GameObject& rootOf(const GameObject& o) {
    const GameObject* r = &o;
    while (r->parent())
        r = r->parent();
    return *r;
}

}  // namespace

nlohmann::ordered_json canvasRectTopDown(const GameObject& obj, float canvasHeight) {
    const Placement& p = obj.placement;
    const Rect& r = p.own;
    Vec2 corners[] = {p.toCanvas.apply({r.x, r.y}), p.toCanvas.apply({r.x + r.w, r.y}),
                      p.toCanvas.apply({r.x, r.y + r.h}), p.toCanvas.apply({r.x + r.w, r.y + r.h})};
    // Turning can put any corner outermost, so the bounds start at the first corner and grow over
    // all four.
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (Vec2 c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    // Canvas y runs up, so the box's upper edge y1 becomes the distance from the top: with height
    // 1080, y0 900 and y1 1000, the y written is 80 and the height 100.
    return {hundredths(x0), hundredths(canvasHeight - y1), hundredths(x1 - x0),
            hundredths(y1 - y0)};
}

nlohmann::ordered_json dumpScene(World& world, double time, double wall) {
    layoutWorld(world);
    auto objects = nlohmann::ordered_json::array();
    std::unordered_map<const GameObject*, int> ids;
    forEachShown(world, [&](GameObject& o) {
        // Taken before the object enters the map, so the first one gets 1.
        int id = static_cast<int>(ids.size()) + 1;
        ids[&o] = id;
        nlohmann::ordered_json j = {{"id", id}, {"parent", nullptr}, {"name", o.name()}};
        // Ancestors without an id are skipped, so "parent" may name a grandparent; it stays null
        // when none has one.
        for (const GameObject* a = o.parent(); a; a = a->parent())
            if (auto it = ids.find(a); it != ids.end()) {
                j["parent"] = it->second;
                break;
            }
        // The canvas is looked for on the topmost ancestor only; without one there, a height of
        // 1080 is used for the flip.
        const auto* canvas = rootOf(o).getComponent<Canvas>();
        j["rect"] = canvasRectTopDown(o, canvas ? canvas->referenceResolution.y : 1080);
        if (auto* t = o.getComponent<Text>(); t && t->enabled()) j["text"] = t->text;
        // A null "sprite" means an enabled image with no picture, while a missing key means no
        // enabled image.
        if (auto* i = o.getComponent<Image>(); i && i->enabled())
            j["sprite"] =
                i->sprite ? nlohmann::ordered_json(i->sprite->assetPath) : nlohmann::ordered_json();
        if (auto* sh = o.getComponent<Shape>(); sh && sh->enabled()) {
            auto paths = nlohmann::ordered_json::array();
            for (const Shape::Path& path : sh->paths())
                paths.push_back(
                    {{"kind", path.kind == Shape::Path::Kind::Line ? "line" : "triangles"},
                     {"points", path.points.size()}});
            j["shape"] = std::move(paths);
        }
        if (auto* b = o.getComponent<Button>(); b && b->enabled())
            j["button"] = {{"interactable", b->interactable}};
        objects.push_back(std::move(j));
    });
    return {{"time", time}, {"wall", wall}, {"objects", std::move(objects)}};
}

}  // namespace eng

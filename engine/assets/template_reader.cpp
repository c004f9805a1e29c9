// Template and scene node trees (see template_reader.h and docs/templates.md).
#include "engine/assets/template_reader.h"

#include <nlohmann/json.hpp>

namespace eng {

namespace {

// Turns one JSON node into a detached object tree, breadth first. readNodeTree keeps a work list;
// readOne builds a single object with its rect and components and queues its children there, and a
// second pass links children to parents. ReadContext's place travels along as the node's path for
// error messages. The root is at depth 0, so nodes at depth 64 still load, while a "children"
// array on one of them fails, even an empty one.
constexpr int kMaxDepth = 64;

// Order decides which key wins: "fill" sets defaults that explicit anchors or "size" then
// override, and the offsets come last, applied to the anchors, pivot and size already read. With
// fill and anchorMax [1, 0.5], anchorMin stays [0, 0].
void readRect(const nlohmann::json& j, RectTransform& rt, ReadContext& ctx) {
    FieldReader r(j, ctx);
    bool fill = false;
    if (r.get("fill", fill) && fill) {
        rt.anchorMin = {0, 0};
        rt.anchorMax = {1, 1};
        rt.sizeDelta = {0, 0};
    }
    r.getVec2("anchorMin", rt.anchorMin);
    r.getVec2("anchorMax", rt.anchorMax);
    Vec2 anchor;
    if (r.getVec2("anchor", anchor)) rt.anchorMin = rt.anchorMax = anchor;
    r.getVec2("pivot", rt.pivot);
    r.getVec2("pos", rt.anchoredPosition);
    r.getVec2("size", rt.sizeDelta);
    Vec3 scale;
    if (r.getVec3("scale", scale)) rt.localScale = scale;
    r.get("rotation", rt.rotation);
    Vec2 inset;
    if (r.getVec2("offsetMin", inset)) rt.setOffsetMin(inset);
    if (r.getVec2("offsetMax", inset)) rt.setOffsetMax(inset);
    r.finish();
}

// Borrows both pointers: the JSON must outlive the reading, and the parent is owned by the root or
// the holder list until attached.
struct Pending {
    const nlohmann::json* json;
    GameObject* parent;
    std::string place;
    int depth;
};

std::unique_ptr<GameObject> readOne(const nlohmann::json& j, const ComponentRegistry& registry,
                                    ReadContext& ctx, std::vector<Pending>& todo, int depth) {
    FieldReader r(j, ctx);
    std::string name = "GameObject";
    r.get("name", name);
    // Not undone here; queued children copy this longer path, and readNodeTree sets the place anew
    // for each entry.
    ctx.place += "/" + name;
    auto obj = std::make_unique<GameObject>(name);
    bool active = true;
    if (r.get("active", active)) obj->setActive(active);
    bool noRect = false;
    if (r.get("noRect", noRect)) obj->setHasRect(!noRect);
    r.ignore("rect");
    if (auto it = j.find("rect"); it != j.end()) readRect(*it, obj->rect(), ctx);
    r.ignore("components");
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) r.fail("\"components\" must be an array");
        for (size_t i = 0; i < it->size(); ++i) {
            const auto& cj = (*it)[i];
            // Restored after each component, or the second would be reported under
            // "components[0]/components[1]".
            std::string saved = ctx.place;
            ctx.place += "/components[" + std::to_string(i) + "]";
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                throw TemplateError(ctx.place + ": a component needs a \"type\" text");
            std::string type = cj["type"].get<std::string>();
            auto comp = registry.create(type);
            if (!comp) throw TemplateError(ctx.place + ": unknown component type \"" + type + "\"");
            comp->read(cj, ctx);
            obj->attach(std::move(comp));
            ctx.place = saved;
        }
    }
    r.ignore("children");
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) r.fail("\"children\" must be an array");
        if (depth + 1 > kMaxDepth) r.fail("nodes nested deeper than 64");
        for (size_t i = 0; i < it->size(); ++i)
            todo.push_back({&(*it)[i], obj.get(), ctx.place, depth + 1});
    }
    r.finish();
    return obj;
}

}  // namespace

std::unique_ptr<GameObject> readNodeTree(const nlohmann::json& node,
                                         const ComponentRegistry& registry, ReadContext& ctx) {
    // Breadth of the file is read with an explicit work list; children keep their order because
    // each parent's children are appended in file order.
    std::vector<Pending> todo;
    std::string base = ctx.place;
    auto root = readOne(node, registry, ctx, todo, 0);
    std::vector<std::unique_ptr<GameObject>> holder;
    for (size_t i = 0; i < todo.size(); ++i) {
        // Copied, since readOne may grow the list and move its entries.
        Pending p = todo[i];
        ctx.place = p.place;
        auto child = readOne(*p.json, registry, ctx, todo, p.depth);
        holder.push_back(std::move(child));
    }
    // Attach in order: each entry's parent was created before it.
    for (size_t i = 0; i < todo.size(); ++i) {
        GameObject* parent = todo[i].parent;
        parent->addChild(std::move(holder[i]));
    }
    ctx.place = base;
    return root;
}

}  // namespace eng

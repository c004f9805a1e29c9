// Object paths (see object_path.h).
#include "engine/ui/object_path.h"

#include <charconv>

#include "engine/scene/game_object.h"
#include "engine/ui/layout.h"

namespace eng {

// Reads a path text into names and an index, tests objects against it and chooses among those that
// match. parse builds the ObjectPath, findShown runs matches over the shown objects, and pick then
// applies the index to that list. Neither matches nor findShown looks at the index, so "#N" has no
// effect until pick is called with the list in the order findShown left it.
std::optional<ObjectPath> ObjectPath::parse(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<ObjectPath> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    ObjectPath p;
    // The last '#' is the one taken, so "a#1#2" gives index 2 and leaves "a#1", which the loop
    // below refuses.
    if (auto hash = text.rfind('#'); hash != std::string_view::npos) {
        std::string_view n = text.substr(hash + 1);
        int v = 0;
        auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), v);
        // from_chars stops at the first character it can't use, so the end check is what refuses
        // "9x". Zero is refused because an index of 0 means none was given.
        if (n.empty() || ec != std::errc{} || end != n.data() + n.size() || v < 1)
            return fail("\"#\" must be followed by a whole number from 1");
        p.index = v;
        text = text.substr(0, hash);
    }
    if (text.empty()) return fail("no name");
    size_t start = 0;
    while (true) {
        size_t slash = text.find('/', start);
        std::string_view seg =
            text.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (seg.empty()) return fail("an empty name between '/'");
        if (seg != "*" && seg.find('*') != std::string_view::npos)
            return fail("\"*\" stands for a whole name only");
        if (seg.find('#') != std::string_view::npos) return fail("\"#N\" must come last");
        p.names.emplace_back(seg);
        // The break comes after the checks, so "a/" goes round once more and fails on its empty
        // last name.
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return p;
}

bool ObjectPath::nameMatches(std::string_view segment, std::string_view name) {
    if (segment == "*" || segment == name) return true;
    auto slash = name.rfind('/');
    return slash != std::string_view::npos && name.substr(slash + 1) == segment;
}

bool ObjectPath::matches(const GameObject& obj) const {
    if (names.empty() || !nameMatches(names.back(), obj.name())) return false;
    // The nearest ancestor that answers to each earlier name, going up: taking the nearest never
    // rules out a match that a further one would allow.
    size_t left = names.size() - 1;
    // Ancestors that don't match are passed over: for "A/B" and an object B under X under A, left
    // starts at 1, stays 1 at X and reaches 0 at A.
    for (const GameObject* a = obj.parent(); a && left > 0; a = a->parent())
        if (nameMatches(names[left - 1], a->name())) --left;
    return left == 0;
}

std::vector<GameObject*> findShown(World& world, const ObjectPath& path,
                                   const std::function<bool(GameObject&)>& accept) {
    std::vector<GameObject*> out;
    forEachShown(world, [&](GameObject& o) {
        if (path.matches(o) && (!accept || accept(o))) out.push_back(&o);
    });
    return out;
}

GameObject* pick(const std::vector<GameObject*>& matches, const ObjectPath& path) {
    if (path.index == 0) return matches.empty() ? nullptr : matches.back();
    // The size check comes before the 1-based index is turned into an offset: "#3" with two
    // matches gives null.
    return static_cast<size_t>(path.index) <= matches.size() ? matches[path.index - 1] : nullptr;
}

}  // namespace eng

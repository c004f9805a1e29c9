// Finding shown objects by a path of names, as scripts name them: "提交", "键盘/20",
// "节奏感测试/体验按钮#9", "历史成绩/*". The last name is the object's; each earlier one names an
// ancestor further up (not necessarily the direct parent); "*" is any name; "#N" picks the N-th
// match in drawing order.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class GameObject;
class World;

struct ObjectPath {
    std::vector<std::string> names;  // outermost ancestor first, the object's own name last
    int index = 0;                   // the N of "#N" (1-based), 0 when none was given

    // Parses `text`; none, with the reason in `error`, for an empty name ("a//b", "/a"), a name
    // with "*" in it other than "*" itself, or a "#" not followed by a whole number from 1.
    static std::optional<ObjectPath> parse(std::string_view text, std::string* error = nullptr);

    // Whether `name` (an object's) answers to `segment`: "*", the name itself, or the name's
    // last part after a '/' (panels are named by their template's asset path, "UI/首页/首页").
    static bool nameMatches(std::string_view segment, std::string_view name);
    // Whether the object and its ancestors answer to the path (the index aside).
    bool matches(const GameObject& obj) const;
};

// The shown objects (see forEachShown) that match the path and pass `accept` (null: all), in
// drawing order, back to front. The path's index is not applied.
std::vector<GameObject*> findShown(World& world, const ObjectPath& path,
                                   const std::function<bool(GameObject&)>& accept = {});

// The object the path means among `matches` (drawing order): the N-th with "#N", else the last
// one, the topmost. Null when there are fewer than N, or none.
GameObject* pick(const std::vector<GameObject*>& matches, const ObjectPath& path);

}  // namespace eng

// Field reading for templates (see registry.h).
#include "engine/scene/registry.h"

namespace eng {

// Reads template fields strictly. Each getter records its key as used before the lookup, returns
// false and leaves the output untouched when the field is absent, and throws a TemplateError
// naming the place when the value has the wrong form. finish() compares the object's keys with the
// recorded ones, so it has to run after the last getter.
void Component::readCommon(FieldReader& r) {
    // Marks the key as known, or finish() would reject it.
    r.ignore("type");
    bool enabled = true;
    if (r.get("enabled", enabled)) setEnabled(enabled);
}

void Component::read(const nlohmann::json& fields, ReadContext& ctx) {
    FieldReader r(fields, ctx);
    readCommon(r);
    r.finish();
}

void FieldReader::fail(const std::string& what) const {
    throw TemplateError(ctx_.place + ": " + what);
}

bool FieldReader::getVec2(const char* key, Vec2& out) {
    used_.insert(key);
    auto it = j_.find(key);
    if (it == j_.end()) return false;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        fail(std::string("field \"") + key + "\" must be [x, y]");
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return true;
}

bool FieldReader::getVec3(const char* key, Vec3& out) {
    used_.insert(key);
    auto it = j_.find(key);
    if (it == j_.end()) return false;
    if (!it->is_array() || (it->size() != 2 && it->size() != 3))
        fail(std::string("field \"") + key + "\" must be [x, y] or [x, y, z]");
    for (auto& v : *it)
        if (!v.is_number()) fail(std::string("field \"") + key + "\" must hold numbers");
    // Without a third number z becomes 1: [2, 3] reads as (2, 3, 1), and [2, 3, 0] keeps its 0.
    out = {(*it)[0].get<float>(), (*it)[1].get<float>(),
           it->size() == 3 ? (*it)[2].get<float>() : 1.0f};
    return true;
}

bool FieldReader::getColor(const char* key, Color& out) {
    used_.insert(key);
    auto it = j_.find(key);
    if (it == j_.end()) return false;
    if (!it->is_string())
        fail(std::string("field \"") + key + "\" must be a colour like \"#RRGGBB\"");
    auto c = parseHtmlColor(it->get<std::string>());
    // fail() throws, so c holds a colour from here on.
    if (!c) fail(std::string("field \"") + key + "\" is not a colour: " + it->get<std::string>());
    out = *c;
    return true;
}

void FieldReader::finish() {
    for (auto& [k, v] : j_.items())
        if (!used_.count(k)) fail("unknown field \"" + k + "\"");
}

}  // namespace eng

// Component types by name, so that scenes and templates are data, and the helpers that read a
// component's fields from a template with clear errors.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace eng {

class AssetStore;

// A fault in a template or scene file; the loader adds the file name and logs it.
struct TemplateError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ReadContext {
    AssetStore* assets = nullptr;  // null when reading without an asset store
    std::string place;             // where in the file, e.g. "首页/开始/components[1]"
};

class ComponentRegistry {
  public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    template <class T>
    void add(const std::string& name) {
        factories_[name] = [] { return std::make_unique<T>(); };
    }
    std::unique_ptr<Component> create(const std::string& name) const {
        auto it = factories_.find(name);
        return it == factories_.end() ? nullptr : it->second();
    }
    bool knows(const std::string& name) const { return factories_.count(name) != 0; }
    // Every registered type name, in name order.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& [name, factory] : factories_)
            out.push_back(name);
        return out;
    }

  private:
    std::map<std::string, Factory> factories_;
};

// Reads typed fields of a JSON object, remembering which keys were used; finish() rejects keys
// nobody read, so a misspelt field is an error rather than silently ignored.
class FieldReader {
  public:
    FieldReader(const nlohmann::json& j, ReadContext& ctx) : j_(j), ctx_(ctx) {
        if (!j.is_object()) fail("expected an object");
    }
    template <class T>
    bool get(const char* key, T& out) {
        used_.insert(key);
        auto it = j_.find(key);
        if (it == j_.end()) return false;
        try {
            out = it->template get<T>();
        } catch (const std::exception&) {
            fail(std::string("field \"") + key + "\" has the wrong type");
        }
        return true;
    }
    bool getVec2(const char* key, Vec2& out);
    bool getVec3(const char* key, Vec3& out);
    bool getColor(const char* key, Color& out);
    void ignore(const char* key) { used_.insert(key); }
    void finish();
    [[noreturn]] void fail(const std::string& what) const;

  private:
    const nlohmann::json& j_;
    ReadContext& ctx_;
    std::set<std::string> used_;
};

}  // namespace eng

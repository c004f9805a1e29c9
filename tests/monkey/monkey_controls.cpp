// Reads the monkey's screens and buttons from the templates (see monkey_controls.h).
#include "monkey_controls.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace monkey {

namespace {

using json = nlohmann::json;

// Looks only at the node's own components, not at its children's. A missing or oddly typed field
// counts as no match rather than an error.
bool clickable(const json& node) {
    auto c = node.find("components");
    if (c == node.end() || !c->is_array()) return false;
    return std::any_of(c->begin(), c->end(), [](const json& comp) {
        auto t = comp.find("type");
        return t != comp.end() && t->is_string() && (*t == "Button" || *t == "Toggle");
    });
}

// Walks depth first, parent before child, and never adds `node` itself, so the caller must handle
// the root. Repeated names are kept.
void collect(const json& node, std::vector<std::string>& out) {
    auto kids = node.find("children");
    if (kids == node.end() || !kids->is_array()) return;
    for (const json& kid : *kids) {
        auto name = kid.find("name");
        if (clickable(kid) && name != kid.end() && name->is_string() &&
            !name->get<std::string>().empty())
            out.push_back(name->get<std::string>());
        // Runs for unnamed or unclickable kids too, since buttons may sit below them.
        collect(kid, out);
    }
}

}  // namespace

Controls controls(const std::filesystem::path& assets) {
    namespace fs = std::filesystem;
    const fs::path root = assets / "UI";
    std::vector<fs::path> files;
    std::error_code ec;
    // An error, such as a missing folder, ends the loop with `ec` set, so a partial listing is not
    // taken for a full one.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    if (ec) throw std::runtime_error("cannot list the templates in " + root.string());
    // Directory order is unspecified, and scripts pick panels by index, so a seed repeats only
    // with a fixed order.
    std::sort(files.begin(), files.end());
    Controls out;
    for (const fs::path& file : files) {
        std::ifstream in(file);
        // With exceptions off, bad JSON or an unopened file yields a discarded value.
        json j = json::parse(in, nullptr, false);
        if (j.is_discarded() || !j.is_object())
            throw std::runtime_error("template " + file.string() + " does not read");
        Template t;
        // UI/设置/设置.json under `assets` gives path "UI/设置/设置" and name "设置".
        t.path = (fs::path("UI") / fs::relative(file, root)).replace_extension().generic_string();
        t.name = t.path.substr(t.path.rfind('/') + 1);
        if (j.contains("components") && clickable(j) && j.contains("name") && j["name"].is_string())
            t.buttons.push_back(j["name"].get<std::string>());  // a row that is a button itself
        collect(j, t.buttons);
        // A panel is kept even without buttons; a part without any is dropped.
        if (!j.contains("components"))
            out.panels.push_back(std::move(t));
        else if (!t.buttons.empty())
            out.parts.push_back(std::move(t));
    }
    return out;
}

}  // namespace monkey

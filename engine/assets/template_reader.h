// Reads the JSON node trees of templates and scenes into detached object trees (prototypes).
// The format is documented in docs/templates.md.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"

namespace eng {

// Builds one node tree; throws TemplateError naming the place of the first fault.
std::unique_ptr<GameObject> readNodeTree(const nlohmann::json& node,
                                         const ComponentRegistry& registry, ReadContext& ctx);

}  // namespace eng

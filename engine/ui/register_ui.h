// Registers the engine's own component types under the names templates use.
#pragma once

namespace eng {
class ComponentRegistry;
void registerUiComponents(ComponentRegistry& registry);
}  // namespace eng

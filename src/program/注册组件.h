// Registers the app's scene components (those a scene file may name) with the engine.
#pragma once

namespace eng {
class ComponentRegistry;
}

void 注册应用组件(eng::ComponentRegistry& registry);

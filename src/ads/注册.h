// Registers the advertising component under its scene name "Ads".
#pragma once

namespace eng {
class ComponentRegistry;
}

void 注册广告组件(eng::ComponentRegistry& registry);

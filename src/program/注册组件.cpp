// The app's scene components by name (see 注册组件.h).
#include "program/注册组件.h"

#include "engine/scene/registry.h"
#include "program/初始化.h"

#include "ads/注册.h"

void 注册应用组件(eng::ComponentRegistry& registry) {
    registry.add<初始化>("初始化");
    注册广告组件(registry);
}

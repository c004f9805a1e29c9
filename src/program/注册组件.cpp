// The app's scene components by name (see 注册组件.h).
#include "program/注册组件.h"

#include "frame/初始化.h"
#include "scene/registry.h"

#if __has_include("ads/注册.h")
#include "ads/注册.h"
#define TINGLI_HAVE_ADS 1
#endif

void 注册应用组件(eng::ComponentRegistry& registry) {
    registry.add<初始化>("初始化");
#ifdef TINGLI_HAVE_ADS
    注册广告组件(registry);
#endif
}

// The event centre (see 事件.h).
#include "frame/事件.h"

#include "engine/loop/engine.h"

void 事件::添加唯一监听事件(const std::string& 名称, eng::Callback<> 回调) {
    if (事件字典.count(名称)) return;  // the first registration wins
    事件字典[名称] = std::make_unique<事件单位<>>(std::move(回调));
}

void 事件::报告种类不符(const std::string& 名称) {
    eng::Engine::current().log().warning(
        "event \"" + 名称 +
        "\": called with another argument kind than its listeners take; ignored");
}

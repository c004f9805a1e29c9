// A row's name index and per-row click handlers (see 列表行.h).
#include "ui/列表行.h"

#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

// Lookups and clicks both rest on what awake gathers: a name index for plain names and one
// listener per button found. A listener carries only its button's name and looks the handler up at
// press time, so handlers can be bound, replaced or cleared later without touching the buttons.
// Paths bypass the index and walk down child by child.
void 列表行::awake() {
    eng::GameObject* 根 = gameObject();
    根->walk(
        [&](eng::GameObject& o) {
            // try_emplace keeps the first object met, so a later duplicate never replaces it.
            if (&o != 根) 名称索引.try_emplace(o.name(), &o);
        },
        true);
    for (eng::Button* b : 根->getComponentsInChildren<eng::Button>(true)) {
        std::string 名称 = b->gameObject()->name();
        b->onClickEvent.add(eng::Callback<>([this, 名称] { 按下(名称); }, "列表行::点击"));
    }
}

eng::GameObject* 列表行::对象(const std::string& 名称) const {
    if (名称.find('/') == std::string::npos) {
        auto it = 名称索引.find(名称);
        return it == 名称索引.end() ? nullptr : it->second.get();
    }
    eng::GameObject* o = gameObject();
    size_t 起 = 0;
    while (o && 起 <= 名称.size()) {
        // For "a/b", 止 is 1 and 起 becomes 2; the next find fails, min clamps it to 3, and 起 = 4
        // ends the loop.
        size_t 止 = std::min(名称.find('/', 起), 名称.size());
        o = o->findChild(std::string_view(名称).substr(起, 止 - 起));
        起 = 止 + 1;
    }
    return o;
}

eng::Text* 列表行::文本(const std::string& 名称) const {
    return 获取<eng::Text>(名称);
}
eng::Image* 列表行::图片(const std::string& 名称) const {
    return 获取<eng::Image>(名称);
}
eng::Button* 列表行::按钮(const std::string& 名称) const {
    return 获取<eng::Button>(名称);
}

void 列表行::点击(const std::string& 名称, eng::Callback<> 事件) {
    点击事件[名称] = std::move(事件);
}

void 列表行::按下(const std::string& 名称) const {
    auto it = 点击事件.find(名称);
    if (it == 点击事件.end()) return;
    eng::Callback<> 事件 = it->second;  // the handler may re-bind this row while it runs
    事件();
}

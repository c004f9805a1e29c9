// The panel base (see 面板.h).
#include "ui/面板.h"

#include "engine/ui/selectable.h"

#include "records/资源.h"
#include "ui/UI.h"

::玩家* 面板::玩家() const {
    return 资源::单例().玩家.get();
}

void 面板::隐藏自己() {
    // g is null until awake has run, so an earlier call does nothing.
    if (g) UI::单例().隐藏面板(g->name());
}

void 面板::按下按钮(const std::string& 名称) const {
    if (auto* b = 获取UI<eng::Button>(名称)) b->press();
}

void 面板::awake() {
    g = gameObject();
    t = g;
    rt = g->hasRect() ? &g->rect() : nullptr;

    for (eng::UIBehaviour* c : g->getComponentsInChildren<eng::UIBehaviour>()) {
        std::string name = c->gameObject()->name();
        UI组件[name].push_back(c);
        // The name is captured by value because the handler outlives this loop.
        if (auto* button = dynamic_cast<eng::Button*>(c))
            button->onClickEvent.add(eng::Callback<>([this, name] { 点击(name); }, "面板::点击"));
    }
    g->walk([&](eng::GameObject& o) {
        // The first object walked under a name keeps it; later namesakes are skipped, while UI组件
        // keeps all controls of a name.
        if (UI对象.count(o.name())) return;
        UI对象[o.name()] = {&o, &o, o.hasRect() ? &o.rect() : nullptr};
    });
}

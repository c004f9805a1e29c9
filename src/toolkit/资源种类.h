// What a load of each asset kind yields: a fresh clone (an object) for templates, the shared
// asset for pictures, clips and texts.
#pragma once

#include <memory>

#include "engine/assets/asset_store.h"
#include "engine/loop/engine.h"

template <class T>
struct 资源结果类型 {
    using 类型 = std::shared_ptr<const T>;
};
template <>
struct 资源结果类型<eng::GameObject> {
    using 类型 = eng::GameObject*;
};
template <class T>
using 资源结果 = typename 资源结果类型<T>::类型;

// Turns a loaded asset into what callers receive: templates are cloned into the scene.
template <class T>
资源结果<T> 交出资源(std::shared_ptr<const T> 资产) {
    if constexpr (std::is_same_v<T, eng::GameObject>) {
        if (!资产) return nullptr;
        auto& e = eng::Engine::current();
        return e.assets().instantiate(*资产, e.world());
    } else {
        return 资产;
    }
}

// The routine behind every asynchronous load: asks for the asset, waits for a later frame,
// then hands it (or nothing) to the callback.
template <class T>
eng::Routine 异步加载例程(std::string 名称, eng::Callback<资源结果<T>> 事件) {
    auto& e = eng::Engine::current();
    auto op = co_await eng::waitFor(e.assets().loadAsync<T>(名称, e.frameCount()));
    事件(交出资源<T>(op->asset));
}

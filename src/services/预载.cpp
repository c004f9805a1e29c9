// The warm-up of assets (see 预载.h).
#include "services/预载.h"

#include "engine/assets/asset_store.h"
#include "engine/audio/clip.h"
#include "engine/loop/engine.h"
#include "frame/mono.h"

namespace {

// Loads the templates, then the clips, one per frame, and drops each result because only the store
// needs to hold it. 资源 is taken by value, since the routine runs on after 预载 returns.
eng::Routine 逐帧载入(所需资源 资源) {
    auto& store = eng::Engine::current().assets();
    for (const auto& p : 资源.模板) {
        co_await eng::nextFrame();
        store.load<eng::GameObject>(p);
    }
    for (const auto& p : 资源.声音) {
        co_await eng::nextFrame();
        store.load<eng::AudioClip>(p);
    }
}

}  // namespace

void 预载(所需资源 资源) {
    monom::单例().开启携程(逐帧载入(std::move(资源)));
}

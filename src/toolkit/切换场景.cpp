// The scene switcher (see 切换场景.h).
#include "toolkit/切换场景.h"

#include "engine/loop/engine.h"
#include "frame/mono.h"

// Loads a scene by name and then runs a callback, either within the call or from a routine started
// on the frame hub.
void 切换场景::同步加载场景(const std::string& 场景, const eng::Callback<>& 事件) {
    eng::Engine::current().loadScene(场景);
    事件();
}

void 切换场景::异步加载场景(const std::string& 场景, eng::Callback<> 事件) {
    monom::单例().开启携程(异步加载场景内容(场景, std::move(事件)));
}

eng::Routine 切换场景::异步加载场景内容(std::string 场景, eng::Callback<> 事件) {
    return 场景切换例程(std::move(场景), std::move(事件));
}

// Both parameters are values because they must outlive the caller during the wait.
eng::Routine 场景切换例程(std::string 场景, eng::Callback<> 事件) {
    co_await eng::waitFor(eng::Engine::current().loadSceneAsync(场景));
    事件();
}

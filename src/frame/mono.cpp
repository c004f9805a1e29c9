// The frame hub (see mono.h).
#include "frame/mono.h"

#include <new>

#include "engine/loop/engine.h"

void mono::start() {
    gameObject()->setKeepAcrossLoads(true);
}

void mono::update() {
    // A failing callback ends this frame's pass; the next frame starts from the first again.
    try {
        更新事件.invoke();
    } catch (const std::bad_alloc&) {
        throw;  // out of memory ends the program (one line, see main)
    } catch (const std::exception& e) {
        engine().log().error(std::string("frame callback failed: ") + e.what());
    }
}

monom::monom() {
    auto* obj = eng::Engine::current().world().create("mono");
    mono = obj->addComponent<::mono>();
}

eng::RoutineId monom::开启携程(eng::Routine 携程) {
    return mono->startRoutine(std::move(携程));
}

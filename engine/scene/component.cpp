// Component lifetime helpers (see component.h).
#include "engine/scene/component.h"

#include "engine/loop/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace eng {

Component::~Component() = default;

RectTransform& Component::rect() const {
    return owner_->rect();
}

Engine& Component::engine() const {
    return owner_ && owner_->world() ? owner_->world()->engine() : Engine::current();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy();
}

RoutineId Component::startRoutine(Routine routine) {
    Engine& e = engine();
    if (owner_ && owner_->isDestroying()) return 0;  // a dying object runs nothing new
    return e.routines().start(this, std::move(routine), e.time(), e.frameCount());
}

void Component::stopRoutine(RoutineId id) {
    engine().routines().stop(id);
}

void Component::stopAllRoutines() {
    engine().routines().stopOwner(this);
}

}  // namespace eng

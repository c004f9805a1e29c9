// Component lifetime helpers (see component.h).
#include "engine/scene/component.h"

#include "engine/loop/scheduler.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace eng {

// Forwards a component's requests to the object it sits on and to that object's world, or the
// current world when there is none; routines go to the host's scheduler.
Component::~Component() = default;

RectTransform& Component::rect() const {
    return owner_->rect();
}

World& Component::world() const {
    return owner_ && owner_->world() ? *owner_->world() : World::current();
}

Engine& Component::engine() const {
    return world().engine();
}

WorldHost& Component::host() const {
    return world().host();
}

bool Component::isActiveAndEnabled() const {
    // A component on no object counts as inactive, whatever enabled_ says.
    return enabled_ && owner_ && owner_->activeInHierarchy();
}

RoutineId Component::startRoutine(Routine routine) {
    WorldHost& h = host();
    if (owner_ && owner_->isDestroying()) return 0;  // a dying object runs nothing new
    // The owner passed here is what stopAllRoutines() and World::markDestroy() stop routines by.
    return h.routines().start(this, std::move(routine), h.time(), h.frameCount());
}

void Component::stopRoutine(RoutineId id) {
    host().routines().stop(id);
}

void Component::stopAllRoutines() {
    host().routines().stopOwner(this);
}

}  // namespace eng

/*
 * Ties a component's state to its object and its routines to the world's scheduler. A component
 * counts as active only while it is enabled, not being destroyed, and on an object active in the
 * hierarchy.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace Kestrov::Engine {

Component::~Component() = default;

bool Component::exists() const {
    // Turns false as soon as destruction of the component or its object begins, while the memory
    // may still be there.
    return life_.alive() && !destroying_ && !(gameObject_ && gameObject_->destroying());
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is already changed here, so the refresh sees the new value.
    if (gameObject_ && !destroying_) gameObject_->RefreshActivation(gameObject_->activeInHierarchy());
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && !destroying_ && gameObject_->activeInHierarchy();
}

// The enabled flag is not checked, so a disabled component on an active object can still start
// routines.
bool Component::CanStartRoutine() const {
    if (!gameObject_ || destroying_ || !gameObject_->activeInHierarchy()) {
        LogError("A routine can't be started on the inactive object \"" +
                 (gameObject_ ? gameObject_->name() : std::string("(none)")) + "\"");
        return false;
    }
    return true;
}

Scheduler& Component::SchedulerOfWorld() { return World::Current().scheduler(); }

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!CanStartRoutine()) return {};
    // The life passed here is the key by which StopAllRoutines later finds this component's
    // routines.
    return SchedulerOfWorld().Start(std::move(routine), life());
}

void Component::StopRoutine(const RoutineHandle& routine) { SchedulerOfWorld().Stop(routine); }

void Component::StopAllRoutines() { SchedulerOfWorld().StopAll(life()); }

}  // namespace Kestrov::Engine

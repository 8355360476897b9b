/*
 * Records a wave's slots as weak references and announces the wave from the constructors that take
 * slots. Slots() later leaves out those that no longer exist.
 */
#include "field/HitContext.h"

#include <algorithm>

#include "field/Slot.h"
#include "level/Project.h"

namespace Kestrov::Field {

HitContext::HitContext(HitReason hitReason) : reason(hitReason) {}

HitContext::HitContext(const std::vector<Slot*>& slots, HitReason hitReason) : reason(hitReason) {
    group.reserve(slots.size());
    for (Slot* slot : slots) group.emplace_back(slot);
    // Comes last, so listeners find the group complete.
    Raise();
}

HitContext::HitContext(Slot* slot, HitReason hitReason) : reason(hitReason) {
    group.emplace_back(slot);
    Raise();
}

// Listeners run inside the constructor, before any shared pointer owns the context.
void HitContext::Raise() { Level::Project::onHitSolution().Invoke(this); }

std::vector<Slot*> HitContext::Slots() const {
    std::vector<Slot*> result;
    for (auto& ref : group)
        if (Slot* slot = ref.get()) result.push_back(slot);
    return result;
}

bool HitContext::Contains(const Slot* slot) const {
    return std::any_of(group.begin(), group.end(),
                       [slot](const Engine::WeakRef<Slot>& ref) { return ref.get() == slot; });
}

}  // namespace Kestrov::Field

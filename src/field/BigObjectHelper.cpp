/*
 * Spreads one content over several cells and keeps the list of slots it covers. BigSetup is the
 * entry for the multi-cell contents; it wraps Setup, which works on raw pointers, with the
 * conversion from and to weak references.
 */
#include "field/BigObjectHelper.h"

#include <algorithm>

#include "engine/Log.h"
#include "field/IBigObject.h"
#include "field/ISlotContent.h"
#include "field/Slot.h"

namespace Kestrov::Field {

std::vector<Kit::int2> BigObjectHelper::DefaultShape() { return {{0, 0}, {1, 0}, {0, 1}, {1, 1}}; }

Engine::Result<void> BigObjectHelper::Setup(Slot* slot, std::vector<Slot*>& slots, ISlotContent* content) {
    auto* big = dynamic_cast<IBigObject*>(content);
    if (!big || !slot) {
        Engine::LogError(kNoSlot);
        return Engine::Error{kNoSlot};
    }
    bool centered = false;
    for (Kit::int2 offset : big->Shape()) {
        if (offset == Kit::int2::zero) centered = true;
        // Offsets count from the origin slot: origin (3, 2) with offset (1, 1) asks for cell (4,
        // 3).
        Slot* target = Slot::HasSlot(slot->position + offset);
        if (!target) {
            Engine::LogError(kNoSlot);
            return Engine::Error{kNoSlot};
        }
        // A slot already listed is not attached again, so a repeated call or a duplicate offset
        // adds nothing.
        if (std::find(slots.begin(), slots.end(), target) == slots.end()) {
            target->AttachContent(content);
            slots.push_back(target);
        }
    }
    if (!centered) {
        Engine::LogError(kNotCentered);
        return Engine::Error{kNotCentered};
    }
    return Engine::Ok();
}

std::vector<Slot*> BigObjectHelper::LiveSlots(const std::vector<Engine::WeakRef<Slot>>& slots) {
    std::vector<Slot*> result;
    for (auto& ref : slots)
        if (Slot* s = ref.get()) result.push_back(s);
    return result;
}

void BigObjectHelper::BigSetup(Slot* slot, ISlotContent* content, std::vector<Engine::WeakRef<Slot>>& slots) {
    if (!slot) {
        Engine::LogError(kNoSlot);
        return;
    }
    content->Setup(slot);
    std::vector<Slot*> covered = LiveSlots(slots);
    (void)Setup(slot, covered, content);
    // Stored even when Setup reports an error, so slots attached before the error remain listed.
    slots.assign(covered.begin(), covered.end());
}

}  // namespace Kestrov::Field

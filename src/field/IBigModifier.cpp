#include "field/IBigModifier.h"

#include "engine/Log.h"
#include "field/BigObjectHelper.h"
#include "field/Slot.h"

namespace Kestrov::Field {

std::vector<Slot*> IBigModifier::GetSlots() const {
    std::vector<Slot*> result;
    for (auto& ref : slots)
        if (Slot* s = ref.get()) result.push_back(s);
    return result;
}

void IBigModifier::BigSetup(Slot* slot) {
    if (!slot) {
        Engine::LogError(BigObjectHelper::kNoSlot);
        return;
    }
    Setup(slot);
    std::vector<Slot*> covered = GetSlots();
    (void)BigObjectHelper::Setup(slot, covered, this);
    slots.assign(covered.begin(), covered.end());
}

std::vector<Kit::int2> IBigModifier::Shape() const { return BigObjectHelper::DefaultShape(); }

}  // namespace Kestrov::Field

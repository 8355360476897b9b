/*
 * Hits its own cell and the active cells around it when destroyed. Group collects the cells first,
 * then Destroying hits them all with one shared context and waits for the clip to end.
 */
#include "contents/SimpleBomb.h"

#include "contents/BombBlast.h"
#include "field/Slot.h"
#include "kit/Utils.h"

namespace Kestrov::Contents {

std::vector<Field::Slot*> SimpleBomb::Group(Field::Slot* slot, bool withOwnSlot) {
    std::vector<Field::Slot*> group;
    if (!slot) return group;
    // The own cell goes in first and without the active check that its neighbours pass through. A
    // null slot has already returned an empty group.
    if (withOwnSlot) group.push_back(slot);
    for (Kit::Side side : Kit::Utils::allSides)
        if (Field::Slot* near = BombBlast::ActiveSlot(slot->position + side)) group.push_back(near);
    return group;
}

Engine::Routine SimpleBomb::Destroying() {
    BombBlast::Impulse(gameObject()->position(), kImpulseRadius, kImpulseForce);
    PlayDestroying();
    const std::vector<Field::Slot*> group = Group(slot.get(), true);
    auto context = Field::HitContext::Make(group, Field::HitReason::BombExplosion);
    for (Field::Slot* target : group) BombBlast::HitWithScore(target, context);
    Engine::Routine clip = WaitForDestroyingClip();
    co_await clip;
}

void SimpleBomb::Serialize(pugi::xml_node element) const { BombBlast::SerializeColor(element, _color); }

void SimpleBomb::Deserialize(pugi::xml_node element, Level::SlotContent& entry) {
    BombBlast::DeserializeColor(element, entry);
}

}  // namespace Kestrov::Contents

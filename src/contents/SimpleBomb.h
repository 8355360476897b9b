#pragma once
// The area bomb: a coloured chip whose blast hits its own cell and the eight around it at once
// (reason BombExplosion), after a push of radius 3 and force 100.

#include <vector>

#include "contents/BombChip.h"
#include "contents/ColoredBomb.h"

namespace Kestrov::Contents {

class SimpleBomb : public BombChip, public ColoredBomb {
    KESTROV_COMPONENT(SimpleBomb)
public:
    static constexpr float kImpulseRadius = 3;
    static constexpr float kImpulseForce = 100;

    Engine::Routine Destroying() override;
    void Serialize(pugi::xml_node element) const override;
    void Deserialize(pugi::xml_node element, Level::SlotContent& entry) override;

    // The cells of the blast: the own slot first (when `withOwnSlot`), then each neighbour in the
    // order of Utils::allSides that is an active slot.
    static std::vector<Field::Slot*> Group(Field::Slot* slot, bool withOwnSlot);

protected:
    Field::ISlotContent* self() override { return this; }
};

}  // namespace Kestrov::Contents

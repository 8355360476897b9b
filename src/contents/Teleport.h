#pragma once
// A cell that sends its chip to a destination cell ("target", a cell of the level): while the
// chips fall, a chip that has nearly settled on the teleport jumps to the destination when that
// cell is empty and neither cell has a block, at most one chip every `delay` seconds, and falls on
// from there. A teleport whose destination is no cell of the field removes itself at setup.

#include "engine/Life.h"
#include "field/INeedToBeSetup.h"
#include "field/ISlotModifier.h"
#include "field/SlotTag.h"
#include "kit/int2.h"
#include "level/SlotSettings.h"

namespace Kestrov::Field {
class IChip;
}

namespace Kestrov::Contents {

class Teleport : public Field::ISlotModifier, public Field::INeedToBeSetup {
    KESTROV_COMPONENT(Teleport)
public:
    Engine::WeakRef<Field::Slot> target;
    Kit::int2 target_postion;
    Engine::WeakRef<Engine::GameObject> exit;  // The exit's visual, under the destination cell.
    double lastTime = -10;
    float delay = 0.15f;

    Teleport() = default;
    Teleport(const Teleport& other) : Field::ISlotModifier(other), delay(other.delay) {}

    int Hit(const Field::HitContextPtr&) override { return 0; }
    void OnSetupByContentInfo(Field::Slot* slot, const Level::SlotContent& info) override;
    void OnSetup(Field::Slot*) override {}
    void OnKill() override;
    // Moves the chip to `destination` unless it is being destroyed or the destination is taken.
    void TeleportChip(Field::IChip* chip, Field::Slot* destination);
    void Serialize(pugi::xml_node element) const override;
    void Deserialize(pugi::xml_node element, Level::SlotContent& entry) override;
    // Its mark in the character view of a design, on the cells IsTagVisible accepts.
    static constexpr Field::SlotTag designTag{'t', 0x6A1B9A, 7, "teleport"};
    static bool IsTagVisible(const Level::SlotSettings& cell) { return cell.HasContent("Teleport"); }

protected:
    void Update() override;
};

}  // namespace Kestrov::Contents

#pragma once
// A conveyor cell: between moves the river reaction moves the chips of every closed loop of river
// cells that is full of chips (no block, no empty cell) one cell along the loop, each in its cell's
// `moveDirection`; a boat riding on a cell goes with its chip. "direction" (a side number: 0 right,
// 2 top, 4 left, 6 bottom) is read from the level and saved; "boat" 1 puts a boat (an object named
// "Boat" under the cell, drawn under the chip) on the cell, and the saved form keeps where it rides.

#include "engine/Life.h"
#include "field/IChip.h"
#include "field/INeedToBeSetup.h"
#include "field/ISlotModifier.h"
#include "field/SlotTag.h"
#include "kit/Side.h"
#include "level/SlotSettings.h"

namespace Kestrov::Contents {

class River : public Field::ISlotModifier, public Field::INeedToBeSetup {
    KESTROV_COMPONENT(River)
public:
    Kit::Side moveDirection = Kit::Side::Right;
    Engine::WeakRef<Engine::GameObject> boat;   // A visual riding on this cell, optional.
    Engine::WeakRef<Field::IChip> chip;         // The chip in transit; none between moves.
    Engine::WeakRef<Engine::GameObject> zboat;  // The boat in transit.
    static constexpr const char* kBoatName = "Boat";

    River() = default;
    // A copy starts without a target, chip or boat of its own.
    River(const River& other) : Field::ISlotModifier(other), moveDirection(other.moveDirection) {}

    std::vector<std::string> GetSoundNames() const override { return {"Splash"}; }
    int Hit(const Field::HitContextPtr&) override { return 0; }
    void OnSetupByContentInfo(Field::Slot* slot, const Level::SlotContent& info) override;
    void OnSetup(Field::Slot*) override {}
    // The river this cell flows into (found once, on the `moveDirection` side through walls' cuts),
    // none when this cell or the target's has a block.
    River* GetTarget();
    // Lifts this cell's chip (and boat) off the cell when it has a target.
    void GetReady();
    // `time` 0..1 of the glide: the first call hands the chip to the target's cell; at 1 the boat
    // comes to rest there.
    void Swim(float time);
    bool targetKnown() const { return targetKnown_; }
    void Serialize(pugi::xml_node element) const override;
    void Deserialize(pugi::xml_node element, Level::SlotContent& entry) override;
    // Its mark in the character view of a design, on the cells IsTagVisible accepts.
    static constexpr Field::SlotTag designTag{'r', 0x1565C0, 4, "river"};
    static bool IsTagVisible(const Level::SlotSettings& cell) { return cell.HasContent("River"); }

private:
    Engine::WeakRef<River> target_;
    bool targetKnown_ = false;
};

}  // namespace Kestrov::Contents

#pragma once
// A cell that drowns chips: between moves the water reaction plays "Drop" on every water cell that
// holds a chip, shows its wave, shrinks those chips away and removes them, without points, events
// or goal progress. A block on the cell keeps its chip.

#include <string>

#include "field/IAnimated.h"
#include "field/INeedToBeSetup.h"
#include "field/ISlotModifier.h"
#include "field/ISounded.h"
#include "field/SlotTag.h"
#include "level/SlotSettings.h"

namespace Kestrov::Contents {

class Water : public Field::ISlotModifier,
              public Field::IAnimated,
              public Field::ISounded,
              public Field::INeedToBeSetup {
    KESTROV_COMPONENT(Water)
public:
    std::string waveEffect = "ChipBurst";  // Shown when the water takes a chip.

    std::vector<std::string> GetSoundNames() const override { return {"Drop"}; }
    std::vector<std::string> GetAnimationNames() const override { return {"Drop"}; }
    int Hit(const Field::HitContextPtr&) override { return 0; }
    void OnSetupByContentInfo(Field::Slot*, const Level::SlotContent&) override {}
    void OnSetup(Field::Slot*) override {}
    void Serialize(pugi::xml_node) const override {}
    void Deserialize(pugi::xml_node, Level::SlotContent&) override {}
    // Its mark in the character view of a design, on the cells IsTagVisible accepts.
    static constexpr Field::SlotTag designTag{'w', 0x0277BD, 3, "water"};
    static bool IsTagVisible(const Level::SlotSettings& cell) { return cell.HasContent("Water"); }
};

}  // namespace Kestrov::Contents

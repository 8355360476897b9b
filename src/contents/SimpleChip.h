#pragma once
// The ordinary coloured chip: what generators produce by default, what most cells start with and
// what the rules match by colour. Destroyed at once by a hit (no layers), worth 1 point.

#include "field/IChip.h"
#include "field/IColored.h"
#include "field/IDefaultSlotContent.h"
#include "field/IDestroyable.h"
#include "field/INeedToBeSetup.h"
#include "field/IShuffled.h"

namespace Kestrov::Contents {

class SimpleChip : public Field::IChip,
                   public Field::IColored,
                   public Field::IDestroyable,
                   public Field::IDefaultSlotContent,
                   public Field::INeedToBeSetup,
                   public Field::IShuffled {
    KESTROV_COMPONENT(SimpleChip)
public:
    static constexpr const char* registryName = "SimpleChip";
    // The destruction effect of a prototype that names none.
    static constexpr const char* kDestroyingEffect = "ChipBurst";

    Level::ItemColor chipColor = Level::ItemColor::Unknown;
    int reward = 1;  // Score for destroying it (the prototype's "destroyReward").

    Level::ItemColor color() const override { return chipColor; }
    void SetColor(Level::ItemColor value) override { chipColor = value; }

    int destroyReward() const override { return reward; }
    // Adds 1 point, plays "Destroying" and waits for the clip to end (at once when it is missing).
    Engine::Routine Destroying() override;

    bool CanBeSetInNewSlot(const Level::LevelDesign&, const Level::SlotSettings&) const override {
        return true;
    }
    // The colour of the cell entry's "color" parameter; a session colour when it gives none.
    void OnSetupByContentInfo(Field::Slot* slot, const Level::SlotContent& info) override;
    // Keeps a physical colour given when it was added; otherwise draws one of the session's colours.
    void OnSetup(Field::Slot* slot) override;

    // Attribute "color": the colour's number.
    void Serialize(pugi::xml_node element) const override;
    void Deserialize(pugi::xml_node element, Level::SlotContent& entry) override;
};

}  // namespace Kestrov::Contents

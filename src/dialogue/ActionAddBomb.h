#pragma once
// Drops a chip prototype (a bomb) into each listed cell, 0.2 seconds apart, with the colour of the
// chip it replaces. Cells the field does not have are skipped without a wait. Element
// "ActionAddBomb": "prefab" (the chip prototype's name), "slots".

#include "dialogue/ActionInfo.h"

namespace Kestrov::Dialogues {

class ActionAddBomb : public ActionOf<ActionAddBomb> {
public:
    static constexpr const char* className = "ActionAddBomb";
    static constexpr float kInterval = 0.2f;  // Seconds between two cells.

    std::string prototype;  // Empty: the action does nothing.
    std::vector<Kit::int2> slots;

    void Serialize(pugi::xml_node element) const override;
    Engine::Result<void> Deserialize(pugi::xml_node element) override;
    Engine::Routine Logic() override;
    std::string GetDetails() const override;
    std::vector<Kit::int2> Cells() const override { return slots; }
};

}  // namespace Kestrov::Dialogues

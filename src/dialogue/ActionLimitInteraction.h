#pragma once
// Limits the player's input to the listed cells (Slot::interactive). From the dialogue's start no cell
// takes input until such an action opens some; `disable` opens the whole field again; the dialogue's
// end lifts the limit. Element "ActionLimitInteraction": "slots", "disable".

#include "dialogue/ActionInfo.h"

namespace Kestrov::Dialogues {

class ActionLimitInteraction : public ActionOf<ActionLimitInteraction> {
public:
    static constexpr const char* className = "ActionLimitInteraction";
    std::vector<Kit::int2> slots;
    bool disable = false;

    void Serialize(pugi::xml_node element) const override;
    Engine::Result<void> Deserialize(pugi::xml_node element) override;
    Engine::Routine Logic() override;
    void OnDialogueStart() override;
    void OnDialogueComplete() override;
    std::string GetDetails() const override;
    std::vector<Kit::int2> Cells() const override { return slots; }
};

}  // namespace Kestrov::Dialogues

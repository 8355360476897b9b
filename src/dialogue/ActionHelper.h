#pragma once
// The pointing hand over cells (DialogueHelper): shown over the listed cells with a looping mode and
// auto-hide, or, with no cells, hidden. It does not wait for the hand. Element "ActionHelper":
// "slots", "looping" (0 loop, 1 ping-pong, 2 circle), "autohide".

#include "dialogue/ActionInfo.h"
#include "dialogue/LoopingMode.h"

namespace Kestrov::Dialogues {

class ActionHelper : public ActionOf<ActionHelper> {
public:
    static constexpr const char* className = "ActionHelper";
    static constexpr const char* handPrototype = "DialogueHelper";

    std::vector<Kit::int2> slots;
    LoopingMode looping = LoopingMode::Loop;
    bool autohide = true;

    void Serialize(pugi::xml_node element) const override;
    Engine::Result<void> Deserialize(pugi::xml_node element) override;
    Engine::Routine Logic() override;
    std::string GetDetails() const override;
    std::vector<Kit::int2> Cells() const override { return slots; }
};

}  // namespace Kestrov::Dialogues

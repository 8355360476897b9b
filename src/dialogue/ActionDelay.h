#pragma once
// Waits `duration` seconds of game time. Element "ActionDelay"; its text is the duration (a decimal
// number, default 1).

#include "dialogue/ActionInfo.h"

namespace Kestrov::Dialogues {

class ActionDelay : public ActionOf<ActionDelay> {
public:
    static constexpr const char* className = "ActionDelay";
    float duration = 1;  // Seconds.

    void Serialize(pugi::xml_node element) const override;
    Engine::Result<void> Deserialize(pugi::xml_node element) override;
    Engine::Routine Logic() override;
    std::string GetDetails() const override;
};

}  // namespace Kestrov::Dialogues

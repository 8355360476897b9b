#pragma once
// Waits for the player's next move: until the session's move count changes, then (unless
// `skipMatching`) until the field has fallen and settled and the rule waits for the player again,
// then 0.1 seconds. Element "ActionWaitNextMove": "skip".

#include "dialogue/ActionInfo.h"

namespace Kestrov::Dialogues {

class ActionWaitNextMove : public ActionOf<ActionWaitNextMove> {
public:
    static constexpr const char* className = "ActionWaitNextMove";
    static constexpr float kSettleSeconds = 0.1f;
    bool skipMatching = false;

    void Serialize(pugi::xml_node element) const override { WriteBool(element, "skip", skipMatching); }
    Engine::Result<void> Deserialize(pugi::xml_node element) override {
        ReadBool(element, "skip", skipMatching);
        return Engine::Ok();
    }
    Engine::Routine Logic() override;
    std::string GetDetails() const override { return skipMatching ? "the move only" : "the move and its cascade"; }
};

}  // namespace Kestrov::Dialogues

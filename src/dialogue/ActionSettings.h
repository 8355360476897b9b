#pragma once
// Session options for the tutorial: boosters during play (`mBooster`), the booster menu before the
// level (`sBooster`), move hints (`hints`) and the key path of the dialogue's texts ("dialogue/
// {keyPath}/{key}"). Applied when the dialogue is created, so they hold from the level's start, and
// again as the action's step; with `rollback` the dialogue's end switches the three options back on.
// Element "ActionSettings": "mBooster", "sBooster", "rollback", "hints", "keyPath".

#include "dialogue/ActionInfo.h"

namespace Kestrov::Dialogues {

class ActionSettings : public ActionOf<ActionSettings> {
public:
    static constexpr const char* className = "ActionSettings";
    bool mBooster = true;
    bool sBooster = true;
    bool rollback = true;
    bool hints = true;
    std::string keyPath = "untitled";

    // The key path of the running dialogue's texts (per world); empty when none is set.
    static std::string& KeyPath();

    void Serialize(pugi::xml_node element) const override;
    Engine::Result<void> Deserialize(pugi::xml_node element) override;
    Engine::Routine Logic() override;
    void OnDialogueCreated() override { Apply(); }
    void OnDialogueComplete() override;
    std::vector<StatePair> GetState() const override { return {{"Localization Key Format", keyPath}}; }
    std::string GetDetails() const override;

private:
    void Apply() const;
};

}  // namespace Kestrov::Dialogues

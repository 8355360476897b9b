#pragma once
// Draws the outline around the listed cells (the dialogue's one SlotHighlight), hiding the previous
// one first; with no cells it only hides. It does not wait for the outline to fade in. Element
// "ActionHighlightSlots": "slots", "autohide".

#include "dialogue/ActionInfo.h"

namespace Kestrov::Dialogues {

class SlotHighlight;

class ActionHighlightSlots : public ActionOf<ActionHighlightSlots> {
public:
    static constexpr const char* className = "ActionHighlightSlots";
    static constexpr const char* highlightPrototype = "SlotHighlight";

    std::vector<Kit::int2> slots;
    bool autohide = true;

    // The one highlight of the running dialogue (per world), or null.
    static SlotHighlight* highlight();

    void Serialize(pugi::xml_node element) const override;
    Engine::Result<void> Deserialize(pugi::xml_node element) override;
    Engine::Routine Logic() override;
    void OnDialogueStart() override;
    void OnDialogueComplete() override;
    std::string GetDetails() const override { return FormatSlots(slots); }
    std::vector<Kit::int2> Cells() const override { return slots; }
};

}  // namespace Kestrov::Dialogues

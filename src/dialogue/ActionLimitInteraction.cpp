/*
 * Steers the field's shared optional list of cells open to input: an empty list closes the field,
 * while no list at all means no limit. Logic replaces or resets it at once and waits for nothing.
 */
#include "dialogue/ActionLimitInteraction.h"

#include "field/Slot.h"

namespace Kestrov::Dialogues {

void ActionLimitInteraction::Serialize(pugi::xml_node element) const {
    WriteSlots(element, "slots", slots);
    WriteBool(element, "disable", disable);
}

Engine::Result<void> ActionLimitInteraction::Deserialize(pugi::xml_node element) {
    ReadBool(element, "disable", disable);
    return ReadSlots(element, "slots", slots);
}

Engine::Routine ActionLimitInteraction::Logic() {
    if (disable)
        Field::Slot::interactive().reset();
    else
        Field::Slot::interactive() = slots;
    co_return;
}

// An empty vector is assigned rather than a reset, because a reset would open the whole field.
void ActionLimitInteraction::OnDialogueStart() { Field::Slot::interactive() = std::vector<Kit::int2>{}; }

void ActionLimitInteraction::OnDialogueComplete() { Field::Slot::interactive().reset(); }

std::string ActionLimitInteraction::GetDetails() const {
    return disable ? std::string("all cells") : FormatSlots(slots);
}

}  // namespace Kestrov::Dialogues

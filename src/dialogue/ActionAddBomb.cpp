/*
 * Places bombs on listed cells as a dialogue step: Deserialize() fills in the prototype name and
 * the cells, and Logic() adds them one by one, pausing after each.
 */
#include "dialogue/ActionAddBomb.h"

#include "field/FieldAssistant.h"
#include "field/Slot.h"

namespace Kestrov::Dialogues {

void ActionAddBomb::Serialize(pugi::xml_node element) const {
    if (!prototype.empty()) element.append_attribute("prefab") = prototype.c_str();
    WriteSlots(element, "slots", slots);
}

Engine::Result<void> ActionAddBomb::Deserialize(pugi::xml_node element) {
    // A missing attribute leaves the prototype as it was; on a fresh action that is the empty
    // name, with which Logic() ends at once.
    if (pugi::xml_attribute a = element.attribute("prefab")) prototype = a.value();
    return ReadSlots(element, "slots", slots);
}

Engine::Routine ActionAddBomb::Logic() {
    if (prototype.empty()) co_return;
    for (Kit::int2 cell : slots) {
        // Looked up anew for each cell, since the field may change during the wait.
        Field::FieldAssistant* field = Field::FieldAssistant::main();
        Field::Slot* slot = Field::Slot::HasSlot(cell);
        if (!field || !slot) continue;
        field->Add(prototype, slot, Level::ItemColor::Unknown);
        co_await Engine::WaitSeconds(kInterval);
    }
}

std::string ActionAddBomb::GetDetails() const {
    return (prototype.empty() ? std::string("N/A") : prototype) + " x" + std::to_string(slots.size());
}

}  // namespace Kestrov::Dialogues

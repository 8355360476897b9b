/*
 * Points the dialogue's hand at cells by reusing a live DialogueHelper, or emitting one when there
 * is none. Logic hides a hand it finds, hands over the looping mode and auto-hide, then calls
 * Show, all without suspending.
 */
#include "dialogue/ActionHelper.h"

#include "dialogue/DialogueHelper.h"
#include "engine/GameObject.h"
#include "field/FieldAssistant.h"
#include "kit/Content.h"

namespace Kestrov::Dialogues {

void ActionHelper::Serialize(pugi::xml_node element) const {
    WriteSlots(element, "slots", slots);
    element.append_attribute("looping") = static_cast<int>(looping);
    WriteBool(element, "autohide", autohide);
}

Engine::Result<void> ActionHelper::Deserialize(pugi::xml_node element) {
    int mode = static_cast<int>(looping);
    // The range check comes before the cast, so a read value can safely index the three mode names
    // in GetDetails.
    if (auto read = ReadInt(element, "looping", mode, 0, 2); !read) return read;
    looping = static_cast<LoopingMode>(mode);
    ReadBool(element, "autohide", autohide);
    return ReadSlots(element, "slots", slots);
}

Engine::Routine ActionHelper::Logic() {
    std::vector<DialogueHelper*> live = Kit::ILiveContent::GetAll<DialogueHelper>();
    DialogueHelper* hand = live.empty() ? nullptr : live.front();
    // An empty list never creates a hand; it only hides one that is already there.
    if (slots.empty()) {
        if (hand) hand->Hide();
        co_return;
    }
    if (hand) {
        hand->Hide();
    } else {
        hand = Kit::Content::Emit<DialogueHelper>(handPrototype);
        if (!hand) co_return;
        Field::FieldAssistant* field = Field::FieldAssistant::main();
        Engine::GameObject* folder = field ? field->sceneFolder.get() : nullptr;
        // The new hand goes under the field's scene folder before its transform is reset; without
        // a field it stays where Emit put it.
        if (folder) hand->gameObject()->SetParent(folder);
        hand->gameObject()->ResetTransform();
    }
    hand->loopingMode = looping;
    hand->autohide = autohide;
    hand->Show(slots);
}

std::string ActionHelper::GetDetails() const {
    static constexpr const char* kModes[] = {"loop", "ping-pong", "circle"};
    return FormatSlots(slots) + " (" + kModes[static_cast<int>(looping)] + (autohide ? ", autohide)" : ")");
}

}  // namespace Kestrov::Dialogues

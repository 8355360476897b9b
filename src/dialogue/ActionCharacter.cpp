/*
 * Stages the speakers of a dialogue through two per-world maps of weak references: the characters
 * made for a corner, and the one shown there. OnDialogueStart fills the first map with inactive
 * objects, Logic moves one of them into or out of the second, and OnDialogueComplete kills what
 * was made and empties both. Because the maps are shared by the actions in a world, a later action
 * can change or hide what an earlier one showed. Start has to come before Logic, which creates
 * nothing itself.
 */
#include "dialogue/ActionCharacter.h"

#include "dialogue/Character.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCanvas.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "kit/Content.h"

namespace Kestrov::Dialogues {

namespace {
struct CharacterState {
    std::map<Corner, std::map<std::string, Engine::WeakRef<Character>>> characters;
    std::map<Corner, Engine::WeakRef<Character>> current;
};
CharacterState& CharacterShared() { return Engine::World::Current().State<CharacterState>(); }
}  // namespace

std::map<Corner, std::map<std::string, Engine::WeakRef<Character>>>& ActionCharacter::characters() {
    return CharacterShared().characters;
}
std::map<Corner, Engine::WeakRef<Character>>& ActionCharacter::current() { return CharacterShared().current; }

Character* ActionCharacter::Current(Corner corner) {
    auto& shown = current();
    auto found = shown.find(corner);
    return found == shown.end() ? nullptr : found->second.get();
}

void ActionCharacter::Serialize(pugi::xml_node element) const {
    if (!prototype.empty()) element.append_attribute("prefab") = prototype.c_str();
    element.append_attribute("corner") = static_cast<int>(corner);
    element.append_attribute("type") = static_cast<int>(type);
    element.append_attribute("pose") = pose.c_str();
}

Engine::Result<void> ActionCharacter::Deserialize(pugi::xml_node element) {
    if (pugi::xml_attribute a = element.attribute("prefab")) prototype = a.value();
    if (pugi::xml_attribute a = element.attribute("pose")) pose = a.value();
    // The members seed the locals, so an absent attribute keeps its present value. Both enums are
    // assigned only after both reads succeed, so a bad "type" leaves the corner untouched as well.
    int cornerValue = static_cast<int>(corner), typeValue = static_cast<int>(type);
    if (auto read = ReadInt(element, "corner", cornerValue, 0, 1); !read) return read;
    if (auto read = ReadInt(element, "type", typeValue, 0, 1); !read) return read;
    corner = static_cast<Corner>(cornerValue);
    type = static_cast<ActionType>(typeValue);
    return Engine::Ok();
}

void ActionCharacter::OnDialogueStart() {
    for (Corner c : {Corner::Left, Corner::Right}) {
        current()[c];
        characters()[c];
    }
    auto& made = characters()[corner];
    // Actions that name the same prototype and corner share one character: the first makes it and
    // the others return here. The lookup inserts a null entry, which stays null if Emit fails, so
    // the next such action tries again.
    if (prototype.empty() || made[prototype].get()) return;
    auto* character = Kit::Content::Emit<Character>(prototype);
    if (!character) return;
    Engine::GameObject* object = character->gameObject();
    Dialogue* running = dialogue.get();
    DialogueCanvas::Place(*object, running ? running->canvas.get() : nullptr,
                          corner == Corner::Left ? DialogueCanvas::Anchor::BottomLeft
                                                 : DialogueCanvas::Anchor::BottomRight);
    // The right corner gets an x scale of -1, which mirrors the character.
    object->localScale = {corner == Corner::Left ? 1.0f : -1.0f, 1, 1};
    object->SetActive(false);
    made[prototype] = character;
}

Engine::Routine ActionCharacter::Logic() {
    const Corner at = corner;
    // The shown character is looked up again each frame, because it may be gone after a wait; a
    // null ends the loop.
    while (Character* shown = Current(at)) {
        if (!shown->IsAnimating()) break;
        co_await Engine::WaitFrame{};
    }
    if (type == ActionType::Hide) {
        if (Character* shown = Current(at)) {
            co_await shown->Hide();
            current()[at] = nullptr;
        }
        co_return;
    }
    auto& made = characters()[at];
    auto found = made.find(prototype);
    Character* character = found == made.end() ? nullptr : found->second.get();
    // With no character made for this prototype the step ends here, before the one now shown is
    // hidden.
    if (!character) co_return;
    // Hiding the other character suspends the routine, and the wanted one may be killed meanwhile,
    // so it is held weakly and tested again afterwards.
    Engine::WeakRef<Character> wanted(character);
    if (Character* shown = Current(at); shown && shown != character) {
        co_await shown->Hide();
        current()[at] = nullptr;
    }
    if (!wanted) co_return;
    // The pose is set before Show, so a new character already appears in it.
    wanted->SetPose(pose);
    if (Current(at) == wanted.get()) co_return;
    current()[at] = wanted;
    co_await wanted->Show();
}

void ActionCharacter::OnDialogueComplete() {
    // The first action to get this call clears the maps; the others then find nothing to kill.
    for (auto& [c, made] : characters())
        for (auto& [name, character] : made)
            if (Character* live = character.get()) live->Kill();
    characters().clear();
    current().clear();
}

std::vector<ActionInfo::StatePair> ActionCharacter::GetState() const {
    return {{std::string(CornerName(corner)) + " Character",
             type == ActionType::Show ? prototype + ": " + pose : std::string()}};
}

std::string ActionCharacter::GetDetails() const {
    return std::string(CornerName(corner)) + ": " +
           (type == ActionType::Show ? "show " + (prototype.empty() ? std::string("N/A") : prototype) +
                                           (pose.empty() ? "" : " (" + pose + ")")
                                     : std::string("hide"));
}

}  // namespace Kestrov::Dialogues

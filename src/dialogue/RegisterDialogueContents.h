#pragma once
// The tutorial's prototypes: the "Dialogue" extension, the character "Kes" (a kestrel with the poses
// "Idle", "Wave", "Point" and "Happy"), the "SpeechBubble", the pointing hand "DialogueHelper" and
// the cell outline "SlotHighlight", with their pictures (content/sprites) and their "Show" and "Hide"
// clips.
//
// DialogueFactory            what the prototype catalogue's class "Dialogue" adds to its prototype
// RegisterDialogueContents   makes every prototype above the registry does not hold yet

#include <string>

namespace Kestrov::Engine {
class GameObject;
}
namespace Kestrov::Kit {
class Content;
}

namespace Kestrov::Dialogues {

constexpr const char* kCharacterPrototype = "Kes";

void AddDialogueComponents(Engine::GameObject& prototype);
void RegisterDialogueContents(Kit::Content& registry);

}  // namespace Kestrov::Dialogues

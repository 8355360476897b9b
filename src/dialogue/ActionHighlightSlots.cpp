/*
 * Keeps one outline per world, shared by the highlight actions through a weak reference.
 * OnDialogueStart makes it, Logic hides and shows it again with new cells, and OnDialogueComplete
 * removes it and clears the reference.
 */
#include "dialogue/ActionHighlightSlots.h"

#include "dialogue/SlotHighlight.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "kit/Content.h"

namespace Kestrov::Dialogues {

namespace {
struct HighlightState {
    Engine::WeakRef<SlotHighlight> highlight;
};
HighlightState& HighlightShared() { return Engine::World::Current().State<HighlightState>(); }
}  // namespace

SlotHighlight* ActionHighlightSlots::highlight() { return HighlightShared().highlight.get(); }

void ActionHighlightSlots::Serialize(pugi::xml_node element) const {
    WriteSlots(element, "slots", slots);
    WriteBool(element, "autohide", autohide);
}

Engine::Result<void> ActionHighlightSlots::Deserialize(pugi::xml_node element) {
    ReadBool(element, "autohide", autohide);
    return ReadSlots(element, "slots", slots);
}

void ActionHighlightSlots::OnDialogueStart() {
    // The first action makes the outline; the others find it and return.
    if (highlight()) return;
    auto* made = Kit::Content::Emit<SlotHighlight>(highlightPrototype);
    if (!made) return;
    Field::FieldAssistant* field = Field::FieldAssistant::main();
    if (Engine::GameObject* folder = field ? field->sceneFolder.get() : nullptr)
        made->gameObject()->SetParent(folder);
    made->gameObject()->ResetTransform();
    HighlightShared().highlight = made;
}

Engine::Routine ActionHighlightSlots::Logic() {
    Engine::WeakRef<SlotHighlight> outline(highlight());
    if (!outline) co_return;
    if (outline->IsShown()) co_await outline->Hide(false);
    // The outline may have been destroyed during the wait for Hide, so it is tested again before
    // use.
    if (!outline || slots.empty()) co_return;
    outline->autohide = autohide;
    // Show runs as the outline's own routine, so this step ends at once.
    outline->StartRoutine(outline->Show(slots));
}

void ActionHighlightSlots::OnDialogueComplete() {
    if (SlotHighlight* outline = highlight(); outline && !outline->IsKilled()) {
        // Only an outline that is shown and active in the hierarchy is hidden before it is killed;
        // otherwise it is killed directly.
        if (outline->IsShown() && outline->gameObject()->activeInHierarchy())
            outline->HideAndKill();
        else
            outline->Kill();
    }
    HighlightShared().highlight = nullptr;
}

}  // namespace Kestrov::Dialogues

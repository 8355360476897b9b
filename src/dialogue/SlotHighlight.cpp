/*
 * Hands a set of cells to the child SlotRenderer and plays the clips that fade the outline in and
 * out. A routine that waits for a clip can outlive its component, so it tests a weak reference
 * before it touches a member again. `hidden` turns false before the fade in and true only after
 * the fade out, when the cells are cleared.
 */
#include "dialogue/SlotHighlight.h"

#include "dialogue/DialogueAnimation.h"
#include "dialogue/SlotRenderer.h"
#include "engine/AnimationPlayer.h"
#include "engine/GameObject.h"
#include "session/SessionInfo.h"

namespace Kestrov::Dialogues {

void SlotHighlight::Initialize() {
    renderer = gameObject()->GetComponentInChildren<SlotRenderer>(true);
    animator = gameObject()->GetComponent<Engine::AnimationPlayer>();
}

Engine::Routine SlotHighlight::Show(std::vector<Kit::int2> slots) {
    Engine::WeakRef<SlotHighlight> self(this);
    if (SlotRenderer* r = renderer.get()) {
        r->slots = std::move(slots);
        r->Rebuild();
    }
    hidden = false;
    co_await DialogueAnimation::PlayAndWait(animator, "Show");
    if (self && autohide) StartRoutine(AutoHide());
}

Engine::Routine SlotHighlight::Hide(bool kill) {
    Engine::WeakRef<SlotHighlight> self(this);
    if (!hidden) {
        co_await DialogueAnimation::PlayAndWait(animator, "Hide");
        if (!self) co_return;
        if (SlotRenderer* r = renderer.get()) {
            r->slots.clear();
            r->Rebuild();
        }
        hidden = true;
    }
    if (kill) Kill();
}

void SlotHighlight::HideAndKill() { StartRoutine(Hide(true)); }

Engine::Routine SlotHighlight::AutoHide() {
    const auto moves = [] {
        Session::SessionInfo* session = Session::SessionInfo::current();
        return session ? session->GetMovesCount() : 0;
    };
    // Sampled once at the start: with 4 moves made, the loop polls every frame until the count
    // differs from 4. Without a session both readings are 0, so it goes on waiting.
    const int before = moves();
    while (moves() == before) co_await Engine::WaitFrame{};
    co_await Hide(false);
}

}  // namespace Kestrov::Dialogues

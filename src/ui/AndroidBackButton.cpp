/*
 * Routes a back key press to a single button. Components add themselves to a list kept in the
 * world's state when enabled and leave it when disabled; on a press, each one's Update searches
 * that list from the newest end and acts only if it finds itself.
 */
#include "ui/AndroidBackButton.h"

#include <algorithm>
#include <vector>

#include "engine/World.h"
#include "ui/Button.h"

namespace Kestrov::UI {

namespace {
struct BackButtons {
    std::vector<Engine::WeakRef<AndroidBackButton>> enabled;  // Oldest first.
    int64_t handledFrame = -1;
};
BackButtons& State() { return Engine::World::Current().State<BackButtons>(); }
}  // namespace

void AndroidBackButton::OnEnable() { State().enabled.emplace_back(this); }

void AndroidBackButton::OnDisable() {
    // Also sweeps out references whose component is already gone.
    std::erase_if(State().enabled, [this](auto& b) { return !b || b.get() == this; });
}

void AndroidBackButton::Update() {
    Engine::World& world = Engine::World::Current();
    if (!world.input().backPressed()) return;
    BackButtons& state = State();
    const int64_t frame = world.clock().frameCount();
    if (state.handledFrame == frame) return;
    // The topmost candidate: the last enabled one that is still on screen.
    AndroidBackButton* top = nullptr;
    for (auto it = state.enabled.rbegin(); it != state.enabled.rend() && !top; ++it)
        if (*it && (*it)->isActiveAndEnabled()) top = it->get();
    if (top != this) return;
    // Marked before the click: if Click hides this panel, a button below it that updates later in
    // the frame would otherwise become topmost and take the same press.
    state.handledFrame = frame;
    if (auto* button = GetComponent<Button>()) button->Click();
}

}  // namespace Kestrov::UI

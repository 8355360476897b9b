/*
 * Polls the pointer and passes it on, by the current mode, to a level rule or to a click callback.
 * ControlRoutine first waits for an unbroken stretch of possible control, then serves one pass
 * after another until control stops being possible, and starts over. ControlActs is the wake
 * condition between passes, so the two must agree on what counts as work: a case handled in one
 * but not in the other would be slept through.
 */
#include "rules/ControlAssistant.h"

#include "engine/Collider2D.h"
#include "engine/World.h"
#include "field/Slot.h"
#include "rules/LevelRule.h"
#include "session/SessionInfo.h"

namespace Kestrov::Rules {

namespace {
Engine::Input& Pointer() { return Engine::World::Current().input(); }
}  // namespace

bool ControlAssistant::isBegan() const { return Pointer().pointerDown(); }
bool ControlAssistant::isPress() const { return Pointer().pointerHeld(); }
Engine::Vector2 ControlAssistant::getPoint() const { return Pointer().pointerPosition(); }
bool ControlAssistant::IsOverUI() const { return Pointer().pointerOverInterface(); }

bool ControlAssistant::IsControlPossible() {
    const Session::SessionInfo* session = Session::SessionInfo::current();
    return Engine::World::Current().clock().timeScale() != 0 && session && session->isPlaying;
}

Field::Slot* ControlAssistant::GetSlotFromTouch() const {
    // With isMobilePlatform set, the pointer position counts only while a press is held.
    if (isMobilePlatform && !isPress()) return nullptr;
    Engine::Collider2D* hit = Engine::Physics2D::Raycast(getPoint());
    return hit ? hit->gameObject()->GetComponent<Field::Slot>() : nullptr;
}

namespace {
// What the control loop watches: the rule and the assistant, each held weakly.
struct ControlWatch {
    Engine::WeakRef<LevelRule> owner;
    Engine::WeakRef<ControlAssistant> self;
};
}  // namespace

bool ControlAssistant::ControlActs(const void* context) {
    const auto* watch = static_cast<const ControlWatch*>(context);
    const LevelRule* target = watch->owner.get();
    const ControlAssistant* self = watch->self.get();
    // True wakes the loop, which then leaves or goes back to the settling wait. False here would
    // leave it parked after its rule or assistant is gone.
    if (!target || !self || !IsControlPossible()) return true;
    const bool pressed = self->isBegan() || self->isPress();
    switch (self->currentMode) {
        case ControlMode::Click:
            return self->isBegan();
        case ControlMode::Regular:
            // A rule that doesn't report itself idle is called on unpressed frames too.
            return pressed || !target->ControlIdleWithoutPress();
        case ControlMode::Autopilot:
            return false;
    }
    return true;
}

Engine::Routine ControlAssistant::ControlRoutine(LevelRule* rule) {
    // The routine runs on the rule; either side may go first, so both are held weakly.
    const ControlWatch watch{Engine::WeakRef<LevelRule>(rule), Engine::WeakRef<ControlAssistant>(this)};
    // `watch` lives in the coroutine frame, so the address given to WaitFrameUntil stays valid
    // while the routine is suspended.
    const Engine::WeakRef<LevelRule>& owner = watch.owner;
    const Engine::WeakRef<ControlAssistant>& self = watch.self;
    for (;;) {
        if (!self.get()) co_return;
        if (!Session::SessionInfo::current()) co_return;
        // One impossible frame sets the sum back to 0. At 0.06 s a frame, input opens after the
        // fourth good frame (0.24), not the third (0.18).
        float possible = 0;
        while (possible < kSettleTime) {
            co_await Engine::WaitFrame{};
            if (!Session::SessionInfo::current() || !self.get()) co_return;
            possible =
                IsControlPossible() ? possible + Engine::World::Current().clock().unscaledDeltaTime() : 0;
        }
        while (IsControlPossible()) {
            // Fetched again on each pass, because the rule may have gone during the wait.
            LevelRule* target = owner.get();
            if (!target || !self.get()) co_return;
            switch (currentMode) {
                case ControlMode::Click:
                    if (isBegan() && !IsOverUI() && onClick) onClick(GetSlotFromTouch());
                    break;
                case ControlMode::Regular:
                    target->Control(isBegan(), isPress(), IsOverUI(),
                                    isPress() ? getPoint() : Engine::Vector2{});
                    break;
                case ControlMode::Autopilot:
                    break;
            }
            // The frames on which this loop would change nothing pass without resuming it.
            co_await Engine::WaitFrameUntil(&ControlAssistant::ControlActs, &watch);
        }
    }
}

}  // namespace Kestrov::Rules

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
    if (isMobilePlatform && !isPress()) return nullptr;
    Engine::Collider2D* hit = Engine::Physics2D::Raycast(getPoint());
    return hit ? hit->gameObject()->GetComponent<Field::Slot>() : nullptr;
}

Engine::Routine ControlAssistant::ControlRoutine(LevelRule* rule) {
    // The routine runs on the rule; either side may go first, so both are held weakly.
    Engine::WeakRef<LevelRule> owner(rule);
    Engine::WeakRef<ControlAssistant> self(this);
    for (;;) {
        if (!self.get()) co_return;
        if (!Session::SessionInfo::current()) co_return;
        float possible = 0;
        while (possible < kSettleTime) {
            co_await Engine::WaitFrame{};
            if (!Session::SessionInfo::current() || !self.get()) co_return;
            possible =
                IsControlPossible() ? possible + Engine::World::Current().clock().unscaledDeltaTime() : 0;
        }
        while (IsControlPossible()) {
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
            co_await Engine::WaitFrame{};
        }
    }
}

}  // namespace Kestrov::Rules

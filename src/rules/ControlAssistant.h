#pragma once
// The input pump: for the whole session it reads the pointer once per frame and hands presses and
// drags to the rule (Regular), or the slot under a new press to `onClick` (Click, used by boosters
// and tutorials), or nothing (Autopilot: an automatic player acts). Control is possible while the
// game runs (time scale not 0) and the session is playing; it resumes only after being possible
// for 0.2 seconds without a break, so a press that closed a screen does not swap a chip.

#include <functional>

#include "engine/Math.h"
#include "engine/Routine.h"
#include "kit/ComponentAssistant.h"

namespace Kestrov::Field {
class Slot;
}

namespace Kestrov::Rules {

class LevelRule;

class ControlAssistant : public Kit::ComponentAssistant<ControlAssistant> {
    KESTROV_COMPONENT(ControlAssistant)
public:
    enum class ControlMode : int { Regular = 0, Click = 1, Autopilot = 2 };
    static constexpr float kSettleTime = 0.2f;  // Real seconds of possible control before input counts.

    bool isMobilePlatform = false;
    ControlMode currentMode = ControlMode::Regular;
    std::function<void(Field::Slot*)> onClick;

    // The probes: a press began this frame, a press is held, the pointer in scene units.
    bool isBegan() const;
    bool isPress() const;
    Engine::Vector2 getPoint() const;

    Engine::Routine ControlRoutine(LevelRule* rule);
    // Whether the next pass of the control loop would do anything (see ControlRoutine).
    static bool ControlActs(const void* watch);
    static bool IsControlPossible();
    // The slot under the pointer, or none.
    Field::Slot* GetSlotFromTouch() const;
    bool IsOverUI() const;
};

}  // namespace Kestrov::Rules

#pragma once
// An effect that carries an item (a content prototype, shown in a colour) to a scene object and runs
// an action when it gets there: how a rule or a bonus hands over what arrives, without knowing the
// effect's kind. The effect is an IEffect as well; its caller plays it after Carry.

#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "level/ItemColor.h"

namespace Kestrov::Field {

class ICarryingEffect {
public:
    virtual ~ICarryingEffect() = default;
    // `onArrival` runs once, when the effect reaches `target` (or the place it last stood, once the
    // target is gone).
    virtual void Carry(const std::string& item, Level::ItemColor color, Engine::GameObject* target,
                       std::function<void()> onArrival) = 0;
};

}  // namespace Kestrov::Field

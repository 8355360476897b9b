#pragma once
// Implemented by contents that only make sense with a certain goal (life buoys with the flood,
// gummy bears with their goal, ingredients with the ingredients goal, glass with a glass
// collection). The booster and content choices ask it before offering such a content.

namespace Kestrov::Session {

class ILevelGoal;

class IGoalExclusive {
public:
    virtual ~IGoalExclusive() = default;
    virtual bool IsCompatibleWithGoal(const ILevelGoal* goal) const = 0;
};

}  // namespace Kestrov::Session

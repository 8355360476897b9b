#pragma once
// After every move on a flood level: when no life buoy is left on the active field, two appear,
// 0.2 seconds apart, each in place of an ordinary chip.

#include "rules/Reaction.h"

namespace Kestrov::Contents {

class SodaGoalReaction : public Rules::Reaction {
public:
    int GetPriority() const override { return 0; }
    Rules::ReactionType GetReactionType() const override { return Rules::ReactionType::Move; }
    Engine::Task<Rules::ReactionResult> React() override;
    // Only on a level with a flood goal.
    bool IsSuitable() const override;
};

}  // namespace Kestrov::Contents

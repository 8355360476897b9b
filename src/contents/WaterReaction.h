#pragma once
// After every move: the chips on water cells (no block over them) shrink away in 0.6 seconds and
// are removed without points, events or goal progress; then the chips fall.

#include "rules/Reaction.h"

namespace Kestrov::Contents {

class WaterReaction : public Rules::Reaction {
public:
    int GetPriority() const override { return -50; }
    Rules::ReactionType GetReactionType() const override { return Rules::ReactionType::Move; }
    Engine::Task<Rules::ReactionResult> React() override;
};

}  // namespace Kestrov::Contents

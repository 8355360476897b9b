#pragma once
// After every move in which no lava chip was broken: one chip beside the lava (four sides, walls
// cut) turns into lava; a cell with a block or a chip that cannot be destroyed is never taken.

#include "rules/Reaction.h"

namespace Kestrov::Contents {

class LavaChipReaction : public Rules::Reaction {
public:
    int GetPriority() const override { return 0; }
    Rules::ReactionType GetReactionType() const override { return Rules::ReactionType::Move; }
    Engine::Task<Rules::ReactionResult> React() override;
};

}  // namespace Kestrov::Contents

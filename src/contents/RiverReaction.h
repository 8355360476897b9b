#pragma once
// After every move: every closed loop of river cells whose cells all hold a chip (and no block)
// carries its chips, and their boats, one cell along the loop; then the chips fall. A chain that
// leads into a loop from outside stays put; only the loop moves.

#include "rules/Reaction.h"

namespace Kestrov::Contents {

class RiverReaction : public Rules::Reaction {
public:
    int GetPriority() const override { return 0; }
    Rules::ReactionType GetReactionType() const override { return Rules::ReactionType::Move; }
    Engine::Task<Rules::ReactionResult> React() override;
};

}  // namespace Kestrov::Contents

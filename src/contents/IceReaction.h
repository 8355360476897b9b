#pragma once
// After every move in which no ice was broken: one chip beside the ice (four sides, walls cut)
// gets covered by a new ice block; the chip stays under it.

#include "rules/Reaction.h"

namespace Kestrov::Contents {

class IceReaction : public Rules::Reaction {
public:
    int GetPriority() const override { return 1; }
    Rules::ReactionType GetReactionType() const override { return Rules::ReactionType::Move; }
    Engine::Task<Rules::ReactionResult> React() override;
};

}  // namespace Kestrov::Contents

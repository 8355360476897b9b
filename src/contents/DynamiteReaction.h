#pragma once
// After every move, last: every dynamite on the active field counts one down; when one reaches
// 0 every move left is spent (the level is then lost unless more are bought) and it explodes.

#include "rules/Reaction.h"

namespace Kestrov::Contents {

class DynamiteReaction : public Rules::Reaction {
public:
    int GetPriority() const override { return 200; }
    Rules::ReactionType GetReactionType() const override { return Rules::ReactionType::Move; }
    Engine::Task<Rules::ReactionResult> React() override;
};

}  // namespace Kestrov::Contents

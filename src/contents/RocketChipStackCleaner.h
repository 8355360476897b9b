#pragma once
// After each match step the cells chosen by rockets are released (RocketChip::stack is emptied), so
// the next step's rockets may pick any cell again. A reaction of kind Match, priority 0.

#include "rules/Reaction.h"

namespace Kestrov::Contents {

class RocketChipStackCleaner : public Rules::Reaction {
public:
    int GetPriority() const override { return 0; }
    Rules::ReactionType GetReactionType() const override { return Rules::ReactionType::Match; }
    Engine::Task<Rules::ReactionResult> React() override;
};

}  // namespace Kestrov::Contents

#pragma once
// After every player action: every ingredient standing on a collecting cell is collected (hit with
// reason Reaction), then the chips fall and the reaction runs again until none stands on one.

#include "rules/Reaction.h"

namespace Kestrov::Contents {

class IngredientReaction : public Rules::Reaction {
public:
    int GetPriority() const override { return -100; }
    Rules::ReactionType GetReactionType() const override { return Rules::ReactionType::Match; }
    Engine::Task<Rules::ReactionResult> React() override;
};

}  // namespace Kestrov::Contents

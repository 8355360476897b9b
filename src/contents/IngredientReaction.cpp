/*
 * Collects the ingredients standing on holder cells, then hits them all with one shared context. A
 * run that hit any asks for gravity and a repeat; one that finds none completes.
 */
#include "contents/IngredientReaction.h"

#include "contents/IngredientChip.h"
#include "contents/IngredientHolder.h"
#include "field/Slot.h"

namespace Kestrov::Contents {

Engine::Task<Rules::ReactionResult> IngredientReaction::React() {
    // Cleared ahead of the early returns, so the reset happens on fields without holders too.
    IngredientChip::lastDestroyDate() = 0;
    const std::vector<IngredientHolder*>& holders = Kit::ILiveContent::AllOf<IngredientHolder>();
    if (holders.empty()) co_return Rules::ReactionResult::Complete;
    std::vector<IngredientChip*> collected;
    for (IngredientHolder* holder : holders) {
        Field::Slot* cell = holder->slot.get();
        auto* ingredient = cell ? dynamic_cast<IngredientChip*>(cell->chip()) : nullptr;
        // One already breaking is left out, so a repeated run does not hit it again.
        if (ingredient && !ingredient->destroying()) collected.push_back(ingredient);
    }
    if (collected.empty()) co_return Rules::ReactionResult::Complete;
    auto context = Field::HitContext::Make(Field::HitReason::Reaction);
    for (IngredientChip* ingredient : collected) {
        // One that arrived in this move's refill is collected too.
        ingredient->birthDate = -1;
        ingredient->Hit(context);
    }
    co_return Rules::ReactionResult::GravityAndRepeate;
}

}  // namespace Kestrov::Contents

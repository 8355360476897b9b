/*
 * Spreads ice by one cell: it gathers the chip cells beside iced ones, picks one at random and
 * adds a block there. The flag raised by Ice::Destroying is used up here, so a break holds back
 * one run only.
 */
#include "contents/IceReaction.h"

#include <algorithm>

#include "contents/Ice.h"
#include "field/FieldAssistant.h"
#include "field/Slot.h"
#include "field/SlotMap.h"
#include "kit/Utils.h"

namespace Kestrov::Contents {

Engine::Task<Rules::ReactionResult> IceReaction::React() {
    if (Ice::crushed()) {
        Ice::crushed() = false;
        co_return Rules::ReactionResult::Complete;
    }
    // Every block on a cell is live: with no live ice no cell is iced.
    if (Kit::ILiveContent::AllOf<Ice>().empty()) co_return Rules::ReactionResult::Complete;
    auto iced = [](const Field::Slot* s) {
        Field::IBlock* block = s ? s->GetBlock() : nullptr;
        return block && block->As<Ice>() != nullptr;
    };
    std::vector<Field::Slot*> candidates;
    std::string ice;
    for (Field::Slot* s : Field::Slot::allActive()) {
        if (!iced(s)) continue;
        // The new block is made under the name of the first iced block found.
        if (ice.empty()) ice = s->GetBlock()->gameObject()->name();
        for (Kit::Side side : Kit::Utils::straightSides) {
            Field::Slot* near = (*s)[side];
            if (!near || !near->isActiveSlot || near->GetBlock() || !near->chip()) continue;
            // A chip between two iced cells is met twice; listing it once keeps its chance equal
            // to the others'.
            if (std::find(candidates.begin(), candidates.end(), near) == candidates.end())
                candidates.push_back(near);
        }
    }
    // The pick is empty when no cell qualified, and the run then ends without gravity.
    auto chosen = Kit::Utils::GetRandom(candidates);
    Field::FieldAssistant* field = Field::FieldAssistant::main();
    if (!chosen || !field) co_return Rules::ReactionResult::Complete;
    field->Add(ice, *chosen, Level::ItemColor::Unknown);
    co_return Rules::ReactionResult::Gravity;
}

}  // namespace Kestrov::Contents

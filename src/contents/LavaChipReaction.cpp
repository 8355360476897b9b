/*
 * Spreads lava by one cell: it gathers destroyable chips beside burning cells, picks one at random
 * and replaces it with lava. A raised `crushed` flag ends the run before any search, and is
 * cleared so that the next run can spread again.
 */
#include "contents/LavaChipReaction.h"

#include <algorithm>

#include "contents/LavaChip.h"
#include "field/FieldAssistant.h"
#include "field/Slot.h"
#include "field/SlotMap.h"
#include "kit/Utils.h"

namespace Kestrov::Contents {

Engine::Task<Rules::ReactionResult> LavaChipReaction::React() {
    if (LavaChip::crushed()) {
        LavaChip::crushed() = false;
        co_return Rules::ReactionResult::Complete;
    }
    // Every content on a cell is live: with no live lava no cell burns.
    if (Kit::ILiveContent::AllOf<LavaChip>().empty()) co_return Rules::ReactionResult::Complete;
    auto burning = [](const Field::Slot* s) {
        Field::ISlotContent* content = s ? s->GetCurrentContent() : nullptr;
        return content && content->As<LavaChip>() != nullptr;
    };
    std::vector<Field::Slot*> candidates;
    for (Field::Slot* s : Field::Slot::allActive()) {
        if (!burning(s)) continue;
        for (Kit::Side side : Kit::Utils::straightSides) {
            Field::Slot* near = (*s)[side];
            // Burning neighbours are excluded, so the spread takes a new cell and does not replace
            // lava with lava.
            if (!near || !near->isActiveSlot || near->GetBlock() || burning(near)) continue;
            Field::IChip* chip = near->chip();
            if (!chip || !chip->destroyable() || chip->destroying()) continue;
            // A chip touching two burning cells is listed once, so its chance is no higher than
            // that of the rest.
            if (std::find(candidates.begin(), candidates.end(), near) == candidates.end())
                candidates.push_back(near);
        }
    }
    auto chosen = Kit::Utils::GetRandom(candidates);
    Field::FieldAssistant* field = Field::FieldAssistant::main();
    if (!chosen || !field) co_return Rules::ReactionResult::Complete;
    Field::Slot* cell = *chosen;
    // The lava's prototype: the one the burning cells were made from.
    std::string lava = "LavaChip";
    // The first burning cell in slot order gives the name, so a differently named lava prototype
    // spreads as itself.
    for (Field::Slot* s : Field::Slot::allActive())
        if (burning(s)) {
            lava = s->GetCurrentContent()->gameObject()->name();
            break;
        }
    // Comes before Add because the old chip is reached through the cell, which the new lava then
    // takes.
    cell->chip()->Hide();
    field->Add(lava, cell, Level::ItemColor::Unknown);
    co_return Rules::ReactionResult::Gravity;
}

}  // namespace Kestrov::Contents

/*
 * Hits the one cell the player taps, then gives up the booster mode. ChooseSlot resets the mode
 * itself on a cancel, so the early return has nothing to undo.
 */
#include "boosters/GloveBooster.h"

#include "boosters/BoosterAssistant.h"
#include "field/Slot.h"
#include "rules/LevelRule.h"
#include "rules/RulePresentation.h"
#include "session/SessionInfo.h"

namespace Kestrov::Boosters {

Engine::Routine GloveBooster::Logic() {
    const bool chosen = co_await ChooseSlot(Targets(false));
    if (!chosen) co_return;
    Session::SessionInfo* session = Session::SessionInfo::current();
    if (Rules::LevelRule* rule = session ? session->rule() : nullptr) ++rule->matchDate();
    Rules::RulePresentation::main().PlaySound("Destroying");
    // A cell that has gone is skipped, and the routine still finishes normally.
    if (Field::Slot* target = slot.get()) target->HitAndScore();
    slot = nullptr;
    if (BoosterAssistant* assistant = BoosterAssistant::main()) assistant->boosterMode.Set(std::nullopt);
}

}  // namespace Kestrov::Boosters

/*
 * Waits for the player to confirm on a cell, shuffles the field through the level's rule and holds
 * the Gravity mode until the chips have landed. The mode is set before the shuffle and cleared
 * only after the last fall, so the two changes have to stay paired around everything between them.
 */
#include "boosters/TornadoBooster.h"

#include "boosters/BoosterAssistant.h"
#include "field/IChip.h"
#include "kit/ILiveContent.h"
#include "rules/LevelRule.h"
#include "rules/RulePresentation.h"
#include "session/SessionInfo.h"

namespace Kestrov::Boosters {

std::vector<std::string> TornadoBooster::RequriedLocalizationKeys() const {
    std::vector<std::string> keys = IMultipleUseBooster::RequriedLocalizationKeys();
    keys.push_back(MixingLocalizedKey());
    return keys;
}

Engine::Routine TornadoBooster::Logic() {
    const bool chosen = co_await ChooseSlot(Targets(true));
    if (!chosen) co_return;
    BoosterAssistant* assistant = BoosterAssistant::main();
    if (assistant) assistant->boosterMode.Set(Rules::PlayingMode::Gravity);
    co_await Engine::WaitSeconds(0.1);
    Session::SessionInfo* session = Session::SessionInfo::current();
    // Without a session or a rule the shuffle is skipped, but the routine still goes on to clear
    // the mode.
    if (Rules::LevelRule* rule = session ? session->rule() : nullptr) {
        Rules::RulePresentation::main().PlaySound("SwapBegin");
        rule->Shuffle(false);
    }
    auto falling = [] {
        for (Field::IChip* chip : Kit::ILiveContent::GetAll<Field::IChip>())
            if (chip->exists() && chip->falling) return true;
        return false;
    };
    // Gives the chips time to start moving; a check made right after the shuffle could find none
    // falling and end the wait early.
    co_await Engine::WaitSeconds(0.1);
    while (falling() && Session::SessionInfo::current()) co_await Engine::WaitSeconds(0.1);
    slot = nullptr;
    // The assistant is looked up again because it may have gone during the waits.
    if (BoosterAssistant* still = BoosterAssistant::main()) still->boosterMode.Set(std::nullopt);
}

}  // namespace Kestrov::Boosters

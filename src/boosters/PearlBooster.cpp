/*
 * Drops the first pearls through a chip provider, then hands that same provider to the session for
 * the later ones.
 */
#include "boosters/PearlBooster.h"

#include <memory>

#include "boosters/BoosterAssistant.h"
#include "field/ChipsProvider.h"
#include "rules/MatchChainRule.h"
#include "rules/MatchClickRule.h"
#include "session/SessionInfo.h"

namespace Kestrov::Boosters {

bool PearlBooster::IsCompatibleWith(const Rules::LevelRule* rule) const {
    return dynamic_cast<const Rules::MatchClickRule*>(rule) || dynamic_cast<const Rules::MatchChainRule*>(rule);
}

Engine::Routine PearlBooster::Logic() {
    // Equal bounds fix the period at 5 moves, while the number of pearls varies from 2 to 3.
    auto provider = std::make_shared<Field::ChipsProvider>(Kit::IntRange(kMovesPeriod, kMovesPeriod),
                                                           Kit::IntRange(2, 3),
                                                           std::vector<std::string>{pearlPrototype});
    {
        Engine::Routine drop = provider->AddChips(kFirstPearls);
        co_await std::move(drop);
    }
    // The session is looked up only after the drop, since it may have ended meanwhile.
    if (Session::SessionInfo* session = Session::SessionInfo::current()) session->AddReaction(provider);
}

}  // namespace Kestrov::Boosters

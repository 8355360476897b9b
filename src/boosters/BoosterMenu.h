#pragma once
// The pre-level booster menu (`BoosterMenu::main()`): its single-use panel lists the boosters the
// level suits; Start (the action "boosters:start") ends the choice, and play begins with the
// boosters chosen.

#include "kit/ComponentAssistant.h"

namespace Kestrov::Boosters {

class BoosterMenu : public Kit::ComponentAssistant<BoosterMenu> {
    KESTROV_COMPONENT(BoosterMenu)
public:
    // Sets the session's `boosterSelected`, which releases the rule to start play.
    static void StartLevel();
};

}  // namespace Kestrov::Boosters

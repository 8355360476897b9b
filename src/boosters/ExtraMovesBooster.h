#pragma once
// Extra moves (single-use): the level starts with `movesCount` more moves. Each move flies from the
// field's bottom edge ("BottomDeep") to the moves display ("MovesCounter") and counts on arrival;
// without those objects (or without an effect) the moves are added at once.

#include <string>

#include "boosters/ISingleUseBooster.h"

namespace Kestrov::Boosters {

class ExtraMovesBooster : public ISingleUseBooster {
    KESTROV_COMPONENT(ExtraMovesBooster)
public:
    static constexpr float kLaunchInterval = 0.2f;

    int movesCount = 5;
    std::string effect;  // The flying effect's prototype; empty: no flight.

    Engine::Routine Logic() override;
    std::string FirstMessage() const override { return Localize(FirstMessageLocalizedKey()); }
};

}  // namespace Kestrov::Boosters

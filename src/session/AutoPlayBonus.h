#pragma once
// Automatic play: the game runs ten times faster and each pass plays the best swap of the field
// (swap rule only). When no swap is possible and the field cannot be reshuffled, every remaining
// move is turned into 10 points.

#include "rules/ILevelRuleExclusive.h"
#include "session/CompleteBonus.h"

namespace Kestrov::Session {

class AutoPlayBonus : public CompleteBonus, public Rules::ILevelRuleExclusive {
    KESTROV_COMPONENT(AutoPlayBonus)
public:
    static constexpr float kTimeScale = 10;       // Game speed while the bonus plays.
    static constexpr int kPointsPerMove = 10;     // Points for a move that no swap can use.
    static constexpr float kBurnInterval = 0.1f;  // Game seconds between those moves.

    Engine::Routine Logic() override;
    bool IsComplete() override;
    // Only the swap rule.
    bool IsCompatibleWith(const Rules::LevelRule* rule) const override;

    int swaps = 0;  // Swaps played.
};

}  // namespace Kestrov::Session

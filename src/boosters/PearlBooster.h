#pragma once
// Pearls (single-use, click and chain rules): eight pearls drop onto random suitable cells when play
// begins, and two or three more every fifth move for the rest of the level (a chip provider kept
// with the session's reactions, saved with the session).

#include "boosters/ISingleUseBooster.h"
#include "rules/ILevelRuleExclusive.h"

namespace Kestrov::Boosters {

class PearlBooster : public ISingleUseBooster, public Rules::ILevelRuleExclusive {
    KESTROV_COMPONENT(PearlBooster)
public:
    static constexpr int kFirstPearls = 8;
    static constexpr int kMovesPeriod = 5;
    static constexpr const char* pearlPrototype = "Pearl";

    Engine::Routine Logic() override;
    std::string FirstMessage() const override { return Localize(FirstMessageLocalizedKey()); }
    bool IsCompatibleWith(const Rules::LevelRule* rule) const override;
};

}  // namespace Kestrov::Boosters

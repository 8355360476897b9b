#pragma once
// The click rule's area bomb: no colour; 0.1 s after it starts it hits the eight cells around it
// (not its own cell, so a modifier under it is spared).

#include <string_view>

#include "contents/BombChip.h"
#include "rules/ILevelRuleExclusive.h"

namespace Kestrov::Contents {

class GrayBomb : public BombChip, public Rules::ILevelRuleExclusive {
    KESTROV_COMPONENT(GrayBomb)
public:
    static constexpr double kDelay = 0.1;  // Seconds between the start and the hits.

    Engine::Routine Destroying() override;
    // Only the click rule uses it.
    static bool IsCompatibleWith(std::string_view ruleName) { return ruleName == "MatchClickRule"; }
    bool IsCompatibleWith(const Rules::LevelRule* rule) const override;
};

}  // namespace Kestrov::Contents

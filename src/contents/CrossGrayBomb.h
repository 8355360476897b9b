#pragma once
// The click rule's line bomb: a line bomb without a colour.

#include <string_view>

#include "contents/LineBomb.h"
#include "rules/ILevelRuleExclusive.h"

namespace Kestrov::Contents {

class CrossGrayBomb : public LineBomb, public Rules::ILevelRuleExclusive {
    KESTROV_COMPONENT(CrossGrayBomb)
public:
    static bool IsCompatibleWith(std::string_view ruleName) { return ruleName == "MatchClickRule"; }
    bool IsCompatibleWith(const Rules::LevelRule* rule) const override;
};

}  // namespace Kestrov::Contents

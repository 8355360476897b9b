#pragma once
// Implemented by contents, boosters and completion bonuses that only suit some rules (the gray bombs
// of the click rule, automatic play of the swap rule, the paint and pearl boosters of the click and
// chain rules). Whatever offers or makes such a thing asks it first.

namespace Kestrov::Rules {

class LevelRule;

class ILevelRuleExclusive {
public:
    virtual ~ILevelRuleExclusive() = default;
    virtual bool IsCompatibleWith(const LevelRule* rule) const = 0;
};

}  // namespace Kestrov::Rules

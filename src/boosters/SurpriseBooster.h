#pragma once
// The surprise (single-use): each use draws one of `boostersInside` that suits the level and runs
// it; the surprise is the item spent, the booster inside costs nothing. A level that none of them
// suits is not offered the surprise at all.

#include <string>
#include <vector>

#include "boosters/ISingleUseBooster.h"
#include "engine/Life.h"
#include "rules/ILevelRuleExclusive.h"

namespace Kestrov::Boosters {

class SurpriseBooster : public ISingleUseBooster, public Rules::ILevelRuleExclusive {
    KESTROV_COMPONENT(SurpriseBooster)
public:
    SurpriseBooster() = default;
    SurpriseBooster(const SurpriseBooster& other) : ISingleUseBooster(other), boostersInside(other.boostersInside) {}

    std::vector<std::string> boostersInside;  // Single-use booster prototype names.
    Engine::WeakRef<ISingleUseBooster> logic;  // The booster drawn for this use.

    void Initialize() override;
    void OnKill() override;
    Engine::Routine Logic() override;
    std::string FirstMessage() const override;
    // Suits a rule when at least one booster inside does.
    bool IsCompatibleWith(const Rules::LevelRule* rule) const override;
    // The boosters inside that suit the current session.
    std::vector<ISingleUseBooster*> Candidates() const;
};

}  // namespace Kestrov::Boosters

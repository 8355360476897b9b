#pragma once
// The completion bonus: when the goals are reached with moves left, the remaining moves are turned
// into extra destruction and points before the level is won. The design names the bonus
// prototype; the rule creates the bonus at its first Bonus mode and runs one pass of its logic each
// time it comes back to Bonus (each pass is followed by Gravity and the cascade), until the bonus
// reports itself complete.
//
// Contents
//   Logic / IsComplete   one pass of the bonus, and whether it is done
//   BonusStage           the rule's Bonus stage: make the bonus once, run a pass (-> Gravity) or win

#include <string>

#include "engine/Life.h"
#include "engine/Routine.h"
#include "kit/ILiveContent.h"
#include "rules/PlayingMode.h"

namespace Kestrov::Rules {
class LevelRule;
}

namespace Kestrov::Session {

class CompleteBonus : public Kit::ILiveContent {
public:
    virtual Engine::Routine Logic() = 0;
    virtual bool IsComplete() = 0;
    // Whether the bonus suits the rule: every rule, unless the kind is rule-exclusive
    // (Rules::ILevelRuleExclusive) and refuses it.
    bool SuitsRule(const Rules::LevelRule* rule) const;

    // The rule's Bonus stage. When `bonus` is empty the current session's design's bonus prototype
    // is emitted into it (nothing when the design names none or the name is not registered). A
    // bonus that is not complete runs one pass -> Gravity; otherwise -> YouWin.
    static Engine::Task<Rules::PlayingMode> BonusStage(Engine::WeakRef<CompleteBonus>& bonus);
    // The same with the bonus kept per world, for a rule that keeps none of its own.
    static Engine::Task<Rules::PlayingMode> BonusStage();
    static Engine::WeakRef<CompleteBonus>& current();

protected:
    // The current session's rule, or null.
    static Rules::LevelRule* Rule();
};

}  // namespace Kestrov::Session

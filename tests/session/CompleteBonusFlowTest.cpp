/*
 * Plays a swap level through its own rule until the goal is met, then checks that the leftover
 * moves are spent on the bonus before the win page appears. A greedy helper makes the swaps, while
 * two listeners record the playing modes and the moves and score at the moment the goal is
 * reached. The closing checks compare that snapshot with the ended session, so the listeners must
 * be connected before the first swap. The test carries gtest's `DISABLED_` prefix, so a normal run
 * skips it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Resources.h"
#include "session/AirstrikeBonus.h"
#include "session/SessionAssistantTestWorld.h"

using namespace Kestrov;
using namespace Kestrov::SessionTests;
using GoalTests::Goal;
using GoalTests::Param;
using Rules::PlayingMode;

namespace {

// Plays the most valued swap until the goals are reached.
void PlayUntilTheGoalsAreReached(SessionAssistantTestWorld& t) {
    // The cap of 40 swaps ends the loop if the goals stay out of reach. The rule is null once the
    // attempt is over, so it is tested before the session is asked.
    for (int move = 0; move < 40 && t.rule() && !t.session()->IsCompleteTarget(); ++move) {
        auto* rule = dynamic_cast<Rules::MatchThreeSwapRule*>(t.rule());
        // A failed ASSERT returns from this helper only; the calling test goes on to its own
        // checks.
        ASSERT_NE(rule, nullptr);
        auto found = rule->FindMoves();
        ASSERT_FALSE(found.empty());
        auto best = std::max_element(found.begin(), found.end(),
                                     [](const auto& a, const auto& b) { return a.potencial < b.potencial; });
        // The sign of the step picks the side, with y growing upwards: from (2, 1) to (2, 2) gives
        // (0, 1), hence `Top`.
        const Kit::int2 d = best->to - best->from;
        rule->SwapByPlayer(Field::Slot::HasSlot(best->from), d.x > 0   ? Kit::Side::Right
                                                             : d.x < 0 ? Kit::Side::Left
                                                             : d.y > 0 ? Kit::Side::Top
                                                                       : Kit::Side::Bottom);
        // Two frames let the swap get going before `swaping` is looked at, because a flag that is
        // still false would end the next wait at once.
        t.world.RunFrames(2);
        // `t.rule()` is tested first so that the saved pointer is not read after the attempt has
        // ended and its rule is gone.
        ASSERT_TRUE(t.world.RunUntil([&] { return !t.rule() || !rule->swaping; }, 5));
        ASSERT_TRUE(t.WaitForPlayer(120) || !t.rule());
    }
}

// Waits for the rule's Bonus stage to run the level's completion bonus (LevelRule keeps a
// `WeakRef<CompleteBonus> bonus` and its Bonus stage is `co_return co_await
// CompleteBonus::BonusStage(bonus)` after its checkpoint). Until the rule does, a won level goes
// straight to YouWin and this test stays disabled.
TEST(CompleteBonusFlowTest, DISABLED_GoalsReachedWithMovesLeftRunTheBonusUntilItIsCompleteThenWin) {
    SessionAssistantTestWorld t;
    t.Start(SwapLevel(Board(), Goal("CollectSimpleChip", Param("count", 6)), "AirstrikeBonus", 20, 8));
    std::vector<PlayingMode> modes;
    Engine::ScopedConnection listener =
        Level::Project::onPlayingModeChanged().Connect([&](PlayingMode mode) { modes.push_back(mode); });
    int movesLeft = -1, scoreAtGoal = 0;
    Engine::ScopedConnection reached = Level::Project::onAllTargetsIsReached().Connect([&] {
        // Keeps the values of the first call. A repeated event during the bonus would otherwise
        // overwrite them with a lower move count and a higher score.
        if (movesLeft >= 0) return;
        movesLeft = t.session()->GetMovesCount();
        scoreAtGoal = t.session()->GetScore();
    });
    PlayUntilTheGoalsAreReached(t);
    ASSERT_TRUE(t.RunToEnd(120));
    ASSERT_GT(movesLeft, 8) << "enough moves for more than one air-strike pass";

    EXPECT_EQ(t.pages->GetCurrentPage(), "YouWin");
    EXPECT_EQ(t.session()->GetMovesCount(), 0) << "every move left went into the bonus";
    EXPECT_GT(t.session()->GetScore(), scoreAtGoal);
    const long passes = std::count(modes.begin(), modes.end(), PlayingMode::Bonus);
    // Adding 7 before dividing rounds up. With 14 moves left, 21 / 8 gives 2 passes, and the
    // winning stage makes 3 Bonus modes.
    EXPECT_EQ(passes, (movesLeft + 7) / 8 + 1)
        << "one Bonus per pass of up to 8 rockets, then the winning one";
    ASSERT_GE(modes.size(), 2u);
    EXPECT_EQ(modes[modes.size() - 2], PlayingMode::Bonus);
    EXPECT_EQ(modes.back(), PlayingMode::YouWin);
    auto first = std::find(modes.begin(), modes.end(), PlayingMode::Bonus);
    ASSERT_NE(first + 1, modes.end());
    EXPECT_EQ(*(first + 1), PlayingMode::Gravity) << "each pass is followed by the cascade";
    EXPECT_EQ(t.Statistic(8).successedCount, 1);
}

}  // namespace

/*
 * Plays small timed levels in a headless field and checks the timer goal's clock text, its
 * countdown and the moment it turns complete or failed. The field tests load a level document
 * first, since the goals come alive with it, then fetch the goal, advance simulated time and read
 * its state back. The timer's outcome hangs on the other goals: it completes when they do, and
 * fails if the time reaches zero first. The countdown also depends on the session's playing flag,
 * and a failure reaches the session through its mode.
 */
#include <gtest/gtest.h>

#include "session/CollectionGoal.h"
#include "session/GoalTestWorld.h"
#include "session/TimerGoal.h"

using namespace Kestrov;
using namespace Kestrov::GoalTests;
using Session::TimerGoal;

namespace {

// Three chips of different colours, so the row holds no match and the chips stay until a test
// destroys one.
std::string Row() {
    return Cell(0, 0, Chip("SimpleChip", 0)) + Cell(1, 0, Chip("SimpleChip", 1)) +
           Cell(2, 0, Chip("SimpleChip", 2));
}

TEST(GoalTimerTest, FormatsMinutesAndTwoDigitSeconds) {
    // Minutes are not padded and seconds are: 75 is 1 * 60 + 15 and gives "1:15", while 5 gives
    // "0:05". Negative time is shown as zero.
    const std::vector<std::pair<int, const char*>> rows = {
        {75, "1:15"}, {5, "0:05"}, {0, "0:00"}, {-3, "0:00"}, {600, "10:00"}, {3599, "59:59"}, {60, "1:00"}};
    for (const auto& [seconds, text] : rows) EXPECT_EQ(TimerGoal::TimerFormat(seconds), text) << seconds;
}

TEST(GoalTimerTest, ATimerThatIsTheOnlyGoalIsCompleteAtOnce) {
    GoalTestWorld t;
    t.LoadWithGoals(GoalDocument(3, 1, Goal("TimerGoal", Param("timer", 5)), Row()));
    auto* timer = GoalTestWorld::GoalOf<TimerGoal>();
    // With no other goal to wait for, the timer is complete although its five seconds have not
    // run.
    EXPECT_TRUE(timer->IsComplete());
    EXPECT_FALSE(timer->IsFailed());
}

TEST(GoalTimerTest, CountsDownWhilePlayingAndFailsWhenTheTimeRunsOut) {
    GoalTestWorld t;
    t.LoadWithGoals(GoalDocument(
        3, 1, Goal("CollectSimpleChip", Param("count", 3)) + Goal("TimerGoal", Param("timer", 12)), Row()));
    auto* timer = GoalTestWorld::GoalOf<TimerGoal>();
    auto counters = GoalTestWorld::Subscribe(timer);
    EXPECT_EQ(counters[0]->counter, "0:12");
    t.RunSeconds(2.05);
    EXPECT_EQ(timer->time, 10);
    EXPECT_EQ(counters[0]->counter, "0:10");
    // The step from 12 to 11 is silent because 11 is not below the limit; the step from 11 to 10
    // makes the one tick.
    EXPECT_EQ(timer->ticks, 1) << "TickTock plays once fewer than 11 seconds are left";
    EXPECT_FALSE(timer->IsFailed());

    t.session->SetMode(Rules::PlayingMode::Gravity);  // The rule is busy when the time runs out.
    t.RunSeconds(10.5);  // Each one-second wait ends on the first frame past its second.
    EXPECT_EQ(timer->time, 0);
    EXPECT_TRUE(timer->IsFailed());
    EXPECT_FALSE(timer->IsComplete());
    // The time is already up, yet the mode must stay as it is through these frames.
    t.world.RunFrames(90);  // The countdown's last one-second wait has ended.
    EXPECT_EQ(t.session->GetMode(), Rules::PlayingMode::Gravity) << "the timer waits for the rule to wait";
    t.session->SetMode(Rules::PlayingMode::Wait);
    t.world.RunFrames(1);
    EXPECT_EQ(t.session->GetMode(), Rules::PlayingMode::TargetChecking) << "the failure is noticed at once";
}

TEST(GoalTimerTest, DoesNotCountWhileTheSessionIsNotPlaying) {
    GoalTestWorld t;
    t.LoadWithGoals(GoalDocument(
        3, 1, Goal("CollectSimpleChip", Param("count", 3)) + Goal("TimerGoal", Param("timer", 30)), Row()));
    auto* timer = GoalTestWorld::GoalOf<TimerGoal>();
    t.session->isPlaying.Set(false);  // A dialogue or the pre-level menu.
    t.RunSeconds(5.1);
    EXPECT_EQ(timer->time, 30);
    t.session->isPlaying.Set(true);
    // The 5.1 idle seconds are not caught up afterwards: 30 less the 3 played seconds leaves 27.
    t.RunSeconds(3);
    EXPECT_EQ(timer->time, 27);
}

TEST(GoalTimerTest, CompletingTheOtherGoalsInTimeCompletesTheTimerAndStopsTheClock) {
    GoalTestWorld t;
    t.LoadWithGoals(GoalDocument(
        3, 1, Goal("CollectSimpleChip", Param("count", 1)) + Goal("TimerGoal", Param("timer", 30)), Row()));
    auto* timer = GoalTestWorld::GoalOf<TimerGoal>();
    auto counters = GoalTestWorld::Subscribe(timer);
    t.RunSeconds(1.05);
    EXPECT_FALSE(timer->IsComplete());
    t.DestroyChipAt(0, 0);
    EXPECT_TRUE(timer->IsComplete());
    // Read from the goal instead of written as a number, because destroying the chip runs the
    // world for some frames first.
    const int left = timer->time;
    t.RunSeconds(4);
    EXPECT_EQ(timer->time, left);
    EXPECT_FALSE(timer->IsFailed());
    EXPECT_TRUE(counters[0]->complete);
}

TEST(GoalTimerTest, TwoTimersWaitForTheOtherGoalsWithoutAskingEachOther) {
    GoalTestWorld t;
    t.LoadWithGoals(GoalDocument(3, 1,
                                 Goal("TimerGoal", Param("timer", 30)) +
                                     Goal("CollectSimpleChip", Param("count", 1)) +
                                     Goal("TimerGoal", Param("timer", 40)),
                                 Row()));
    auto timers = Kit::ILiveContent::GetAll<TimerGoal>();
    ASSERT_EQ(timers.size(), 2u);
    // If each timer counted the other among the goals it waits for, neither could complete first.
    // The collection goal stands between them in the document, so both positions are covered.
    EXPECT_FALSE(timers[0]->IsComplete());
    t.DestroyChipAt(1, 0);
    EXPECT_TRUE(timers[0]->IsComplete());
    EXPECT_TRUE(timers[1]->IsComplete());
}

}  // namespace

/*
 * Runs whole level attempts through the session flow and checks what each leaves behind: the page
 * shown, lives, statistics, analytics events and stored preferences. A test starts a level from a
 * document, acts through the flow as a menu or the platform would, and lets frames pass until the
 * result can be read. Starting, ending and booking an attempt belong together, so many tests
 * compare state from before and after the end. The resume test goes further and carries the stored
 * record from one world into a second.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "contents/IBomb.h"
#include "contents/SimpleChip.h"
#include "field/Slot.h"
#include "kit/ILiveContent.h"
#include "level/LevelAssistant.h"
#include "session/SessionAssistantTestWorld.h"
#include "session/TimerGoal.h"

using namespace Kestrov;
using namespace Kestrov::SessionTests;
using GoalTests::Goal;
using GoalTests::Param;
using Rules::PlayingMode;

namespace {

// A bomb as the development command sees one: any chip prototype marked as a bomb.
class MarkedBomb : public Contents::SimpleChip, public Contents::IBomb {
    KESTROV_COMPONENT(MarkedBomb)
public:
    // Empty because the test checks where the bomb is placed and does not set it off.
    void Explode() override {}
};

// Far more chips than the 25 cells of the board hold, so the goal stays open and an attempt ends
// by what the test does or by a timer.
const std::string kFarGoal = Goal("CollectSimpleChip", Param("count", 500));

TEST(SessionAssistantTest, StartingASessionMakesItCurrentAndRunsItsRule) {
    SessionAssistantTestWorld t;
    t.Start(SwapLevel(Board(), kFarGoal));
    EXPECT_TRUE(t.session()->isPlaying);
    EXPECT_EQ(t.Mode(), PlayingMode::Wait);
    EXPECT_EQ(Field::Slot::all().size(), 25u);
    EXPECT_EQ(t.pages->GetCurrentPage(), "Field");
    EXPECT_FALSE(t.flow->rules.empty()) << "the rule prototypes are listed";
    EXPECT_FALSE(t.flow->chips.empty());
}

TEST(SessionAssistantTest, QuittingDuringPlayBooksAnEscapedSessionAndBurnsALife) {
    SessionAssistantTestWorld t;
    t.flow->save_sessions = true;
    // The last argument is the level number, under which the statistics and the analytics key are
    // looked up below.
    t.Start(SwapLevel(Board(), kFarGoal, "", 20, 7));
    EXPECT_TRUE(t.world.preferences().HasKey("lastSession")) << "play starts with a forced checkpoint";
    int closes = 0, ends = 0;
    Engine::ScopedConnection a = Level::Project::onLevelClose().Connect([&] { ++closes; });
    // Adding closes instead of one checks the order as well as the count: had the end event come
    // first, closes would still be 0 and ends would stay 0.
    Engine::ScopedConnection b = Level::Project::onLevelEnd().Connect([&] { ends += closes; });
    // Removed so that finding the key again after quitting proves the profile was written by the
    // quit.
    t.world.preferences().DeleteKey("currentUser");

    t.flow->Quit();
    t.world.RunFrames(2);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(ends, 1) << "onLevelEnd follows onLevelClose";
    EXPECT_EQ(Level::Project::onLevelClose().ListenerCount(), 0u) << "per-level listeners are cleared";
    EXPECT_TRUE(Field::Slot::all().empty()) << "the field is removed";
    EXPECT_EQ(t.rule(), nullptr);
    EXPECT_FALSE(t.world.preferences().HasKey("lastSession"));
    // Five lives less the one burned. Quitting before play starts leaves all five, as the next
    // test shows.
    EXPECT_EQ(t.Lives(), 4);
    EXPECT_EQ(t.user->sessionCount, 1);
    const auto& statistic = t.Statistic(7);
    // Each attempt is booked under one outcome, so the total equals wins, losses and escapes
    // together: 0 + 0 + 1 here.
    EXPECT_EQ(statistic.totalCount, 1);
    EXPECT_EQ(statistic.escapedCount, 1);
    EXPECT_EQ(statistic.successedCount, 0);
    EXPECT_EQ(statistic.failedCount, 0);
    EXPECT_TRUE(t.world.preferences().HasKey("currentUser")) << "the profile was written";
    ASSERT_FALSE(t.analytics->events.empty());
    EXPECT_EQ(t.analytics->events.back().name, "Level Session Escaped");
    ASSERT_FALSE(t.analytics->events.back().keys.empty());
    EXPECT_EQ(t.analytics->events.back().keys.front(), "Level Number:7");
    EXPECT_EQ(t.analytics->events.back().keys.back(), "Escaped Count:1");
    EXPECT_FALSE(t.session()->isPlaying);
    EXPECT_EQ(t.pages->GetCurrentPage(), "LevelList");
}

TEST(SessionAssistantTest, QuittingBeforePlayStartsKeepsTheLivesButCountsTheEscape) {
    SessionAssistantTestWorld t;
    t.Start(SwapLevel(Board(), kFarGoal, "", 20, 4), /*boosterMenu=*/true);
    ASSERT_TRUE(t.world.RunUntil([&] { return t.pages->GetCurrentPage() == "BoostersMenu"; }, 30));
    // The booster menu holds the attempt before play, which is the state that decides whether
    // quitting costs a life.
    EXPECT_FALSE(t.session()->isPlaying);
    t.flow->OnApplicationPause(true);
    EXPECT_EQ(t.pages->GetCurrentPage(), "BoostersMenu") << "no pause page before play starts";

    t.flow->Quit();
    EXPECT_EQ(t.Lives(), 5);
    // The statistics count the attempt even though no life was taken; the two are booked under
    // different conditions.
    EXPECT_EQ(t.Statistic(4).escapedCount, 1);
    EXPECT_EQ(t.Statistic(4).totalCount, 1);
}

TEST(SessionAssistantTest, PausingDuringPlayShowsThePausePageAndOnlyContinueLeavesIt) {
    SessionAssistantTestWorld t;
    t.Start(SwapLevel(Board(), kFarGoal));
    t.flow->OnApplicationPause(true);
    EXPECT_EQ(t.pages->GetCurrentPage(), "Pause");
    t.flow->OnApplicationPause(false);
    EXPECT_EQ(t.pages->GetCurrentPage(), "Pause") << "resuming the application does not resume play";
    t.flow->Continue();
    EXPECT_EQ(t.pages->GetCurrentPage(), "Field");
}

TEST(SessionAssistantTest, PagesTaggedForTheSoundtrackPlayTheRulesTrack) {
    SessionAssistantTestWorld t;
    // The tag has to be there before the start, because the first showing of the field page
    // already plays a track.
    t.pages->AddPageTag("Field", "soundtrack");
    t.Start(SwapLevel(Board(), kFarGoal));
    // The rule does not exist until the level has started, so its track is named late. The checks
    // therefore count from the tracks played so far and expect the new name just for the next
    // showing.
    t.rule()->soundTrack = "Meadow";
    const size_t before = t.music->tracks.size();
    EXPECT_GE(before, 1u) << "the rule showed the field page";
    t.pages->ShowPage("Pause");
    EXPECT_EQ(t.music->tracks.size(), before) << "an untagged page leaves the music alone";
    t.pages->ShowPage("Field");
    ASSERT_EQ(t.music->tracks.size(), before + 1);
    EXPECT_EQ(t.music->tracks.back(), "Meadow");
    EXPECT_TRUE(t.music->crossFades.back());
}

TEST(SessionAssistantTest, WinsAndLossesAreBookedAndTheBestScoreIsKept) {
    SessionAssistantTestWorld t;
    // A win: the development command reaches the third star and wins at once.
    t.Start(SwapLevel(Board(), kFarGoal, "", 20, 9));
    t.flow->CompleteTheLevel();
    ASSERT_TRUE(t.RunToEnd());
    EXPECT_EQ(t.pages->GetCurrentPage(), "YouWin");
    EXPECT_EQ(t.Statistic(9).successedCount, 1);
    // The forced win lifts the score to the third star, 30 points in this level, which is the mark
    // the later loss must not lower.
    EXPECT_EQ(t.Statistic(9).bestScore, 30);

    // A loss scores less and keeps the best score.
    t.Start(SwapLevel(Board(), kFarGoal, "", 20, 9));
    t.flow->FailTheLevel();
    ASSERT_TRUE(t.RunToEnd());
    EXPECT_EQ(t.pages->GetCurrentPage(), "YouLose");
    const auto& statistic = t.Statistic(9);
    EXPECT_EQ(statistic.successedCount, 1);
    EXPECT_EQ(statistic.failedCount, 1);
    // One win and one loss on the same level number add up in the same record.
    EXPECT_EQ(statistic.totalCount, 2);
    EXPECT_EQ(statistic.escapedCount, 0);
    EXPECT_EQ(statistic.bestScore, 30);
    EXPECT_EQ(t.user->sessionCount, 2);
    EXPECT_EQ(t.Lives(), 4) << "a win keeps the life, a loss burns one";
}

TEST(SessionAssistantTest, AddABombPutsOneOfTheBombPrototypesOnTheFieldOnlyWhilePlaying) {
    SessionAssistantTestWorld t;
    EXPECT_EQ(t.flow->AddABomb(), nullptr) << "no session";
    t.Start(SwapLevel(Board(), kFarGoal));
    EXPECT_EQ(t.flow->AddABomb(), nullptr) << "the test world's chips hold no marked bomb";

    t.content->CreatePrototype("MarkedBomb", "Chips")->AddComponent<MarkedBomb>();
    // The flow picks from lists it gathered earlier, so a prototype created after that is not
    // found until the lists are filled again.
    t.flow->FillPrototypeLists();
    Field::ISlotContent* added = t.flow->AddABomb();
    ASSERT_NE(added, nullptr);
    EXPECT_NE(dynamic_cast<MarkedBomb*>(added), nullptr);
    ASSERT_NE(added->slot.get(), nullptr);
    EXPECT_TRUE(added->slot->isActiveSlot);
    EXPECT_EQ(added->slot->chip(), added) << "it replaced the chip of its cell";
    // The count of one shows that the prototype itself is not listed as live content, just the
    // copy on the field.
    EXPECT_EQ(Kit::ILiveContent::GetAll<MarkedBomb>().size(), 1u);

    t.flow->Quit();
    t.world.RunFrames(2);
    EXPECT_EQ(t.flow->AddABomb(), nullptr) << "not after the session ended";
}

TEST(SessionAssistantTest, ATimerThatRunsOutLosesTheLevel) {
    SessionAssistantTestWorld t;
    t.Start(SwapLevel(Board(), kFarGoal + Goal("TimerGoal", Param("timer", 3)), "", 20, 12));
    auto* timer = GoalTests::GoalTestWorld::GoalOf<Session::TimerGoal>();
    ASSERT_NE(timer, nullptr);
    // The limit here is generous; the clock check below is the strict one. Three seconds of
    // countdown plus the start and the ending have to fit into eight.
    ASSERT_TRUE(t.RunToEnd(20));
    EXPECT_EQ(t.pages->GetCurrentPage(), "YouLose");
    EXPECT_EQ(t.Statistic(12).failedCount, 1);
    EXPECT_LE(t.world.clock().time(), 8.0) << "the failure is noticed without a move";
}

TEST(SessionAssistantTest, NavigationIsDroppedWhilePanelsAnimate) {
    SessionAssistantTestWorld t;
    t.Start(SwapLevel(Board(), kFarGoal, "", 20, 3));
    t.pages->SetAnimating(1);
    // The length of the page history serves as the baseline: while it does not grow, no navigation
    // took place.
    const size_t shown = t.pages->shown().size();
    t.flow->RestartLevel();
    t.flow->PlayNextLevel();
    t.world.RunFrames(5);
    EXPECT_EQ(t.pages->shown().size(), shown) << "dropped, not queued";
    t.pages->SetAnimating(0);
    // Frames run again with the animation over, since a request that had been queued would show
    // its page now.
    t.world.RunFrames(5);
    EXPECT_EQ(t.pages->shown().size(), shown);
    // The same call as before now goes through, so it was the animation that held it back.
    t.flow->RestartLevel();
    t.world.RunFrames(2);
    // Without a catalogue the level cannot be selected, and the catalogue's answer is its page.
    ASSERT_GE(t.pages->shown().size(), shown + 2);
    // The old length is the index of the first page added since, so this reads the first page of
    // the restart.
    EXPECT_EQ(t.pages->shown()[shown], "LevelList");
    EXPECT_EQ(t.pages->shown().back(), "MoreLevels");
}

}  // namespace

namespace {

TEST(SessionAssistantTest, AnInterruptedAttemptResumesThroughTheCatalogueWithItsGoals) {
    // Both worlds use this one document, so the saved record meets the same level when it is
    // resumed.
    const std::string document =
        SwapLevel(Board(), kFarGoal + Goal("TimerGoal", Param("timer", 40)), "AirstrikeBonus", 20, 1);
    std::string record, checksum;
    int timeLeft = 0;
    {
        // The scope ends the first world before the second is built, as live content and the
        // current session are reached through static calls. The strings and the remaining time are
        // all that is carried over.
        SessionAssistantTestWorld t;
        t.flow->save_sessions = true;
        t.Start(document);
        // The result is ignored on purpose: 5.2 seconds are too few for the 40 second timer, so
        // the attempt is still running.
        t.RunToEnd(5.2);  // Plays on for a while; the attempt does not end.
        t.session()->Save(Session::SessionInfo::SaveMode::Forced);
        // Read right after the save with no frame in between, so it is the same time the record
        // holds.
        timeLeft = GoalTests::GoalTestWorld::GoalOf<Session::TimerGoal>()->time;
        record = t.world.preferences().GetString("lastSession");
        checksum = t.world.preferences().GetString("lastSession@");
    }
    ASSERT_FALSE(record.empty());
    // Without some time spent, a timer that simply began afresh at 40 would pass the comparison
    // below.
    ASSERT_LT(timeLeft, 40);

    // The game starts again: the catalogue holds the level and the store holds the record.
    SessionAssistantTestWorld t;
    t.flow->save_sessions = true;
    t.world.preferences().SetString("lastSession", record);
    // The record and its checksum are stored as a pair under two keys, so both are put back.
    t.world.preferences().SetString("lastSession@", checksum);
    // Created after the store is filled and saving is switched on, because its loading leads
    // straight into the resume.
    auto* catalogue = Engine::GameObject::Create("Levels")->AddComponent<Level::LevelAssistant>();
    catalogue->SetDocuments({Engine::TextAsset{"001", "001.xml", document}});
    // The catalogue's loading ends by resuming through the flow.
    ASSERT_TRUE(t.world.RunUntil([&] { return t.rule() != nullptr; }, 10));
    auto* timer = GoalTests::GoalTestWorld::GoalOf<Session::TimerGoal>();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->time, timeLeft) << "the timer goes on from where it stood";
    EXPECT_EQ(t.session()->GetGoals().size(), 2u);
    EXPECT_TRUE(t.WaitForPlayer());
}

}  // namespace

namespace {

TEST(SessionAssistantTest, StartingAnotherSessionEndsTheOneStillRunning) {
    SessionAssistantTestWorld t;
    t.Start(SwapLevel(Board(), kFarGoal + Goal("TimerGoal", Param("timer", 30)), "", 20, 2));
    // Weak references let the test see that the old rule and timer are gone without touching freed
    // objects.
    Engine::WeakRef<Rules::LevelRule> oldRule(t.rule());
    auto* oldTimer = GoalTests::GoalTestWorld::GoalOf<Session::TimerGoal>();
    Engine::WeakRef<Session::TimerGoal> oldTimerRef(oldTimer);
    // There is no Quit in between: starting has to end the running attempt by itself. The new
    // level has no timer, so a surviving one could only be the old.
    t.Start(SwapLevel(Board(), kFarGoal, "", 20, 3));
    t.world.RunFrames(2);
    EXPECT_EQ(oldRule.get(), nullptr);
    EXPECT_EQ(oldTimerRef.get(), nullptr) << "the old timer no longer counts for the new attempt";
    EXPECT_EQ(t.session()->level(), 3);
    EXPECT_TRUE(t.WaitForPlayer());
}

}  // namespace

/*
 * Plays catalogue level 1 to a win by dragging the best move again and again, then checks what the
 * win left behind in the profile, the preferences and the analytics. The analytics recorder is
 * installed before the level starts, because its first event is expected to be the session start.
 */
#include <gtest/gtest.h>

#include "profile/ProfileServices.h"
#include "profile/RecordingAnalyticsService.h"
#include "rules/RuleTestWorld.h"

using namespace Kestrov;
using namespace Kestrov::RuleTests;
using Rules::PlayingMode;

TEST(LevelPlay, ACatalogueLevelIsPlayedToAWinByDragging) {
    RuleTestWorld t;
    auto analytics = std::make_shared<Profile::RecordingAnalyticsService>();
    Profile::ProfileServices::Current().analytics = analytics;
    t.StartCatalogue(1);
    ASSERT_FALSE(t.Ended());
    int moves = 0;
    // The cap of 40 ends the loop even if the level is never won; the assertion after it then
    // reports the unfinished game.
    while (!t.Ended() && moves < 40) {
        ASSERT_TRUE(t.PlayBestMove()) << t.Picture();
        ++moves;
        t.WaitForPlayer();
    }
    ASSERT_TRUE(t.Ended());
    EXPECT_EQ(t.pages->GetCurrentPage(), "YouWin");
    const auto& statistic = t.user->sessions[1];
    EXPECT_EQ(statistic.successedCount, 1);
    EXPECT_EQ(statistic.totalCount, 1);
    EXPECT_EQ(statistic.bestScore, t.session->GetScore());
    EXPECT_EQ(t.user->sessionCount, 1);
    EXPECT_EQ((*t.user)[Profile::ItemID::life], 5);
    EXPECT_FALSE(t.world.preferences().HasKey("lastSession"));
    // Stops here if the events are missing, as front() and back() need a list that is not empty.
    ASSERT_GE(analytics->events.size(), 2u);
    EXPECT_EQ(analytics->events.front().name, "Level Session Started");
    const auto& complete = analytics->events.back();
    EXPECT_EQ(complete.name, "Level Session Complete");
    // The session's keys, then the moves the player used (not those the completion bonus spent).
    ASSERT_EQ(complete.keys.size(), 9u);
    EXPECT_EQ(complete.keys[8], "Moves Used:" + std::to_string(moves));
    EXPECT_EQ(complete.keys[0], "Level Number:1");
    EXPECT_EQ(complete.keys[1], "Score:" + std::to_string(t.session->GetScore()));
    EXPECT_EQ(complete.keys[5], "Successed Count:1") << "the keys are made after the statistic was booked";
}

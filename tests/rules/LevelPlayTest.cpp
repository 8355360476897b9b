#include <gtest/gtest.h>

#include "rules/RuleTestWorld.h"

using namespace Kestrov;
using namespace Kestrov::RuleTests;
using Rules::PlayingMode;

TEST(LevelPlay, ACatalogueLevelIsPlayedToAWinByDragging) {
    RuleTestWorld t;
    t.StartCatalogue(1);
    ASSERT_FALSE(t.Ended());
    int moves = 0;
    while (!t.Ended() && moves < 40) {
        ASSERT_TRUE(t.PlayBestMove()) << t.Picture();
        ++moves;
        t.WaitForPlayer();
    }
    ASSERT_TRUE(t.Ended());
    EXPECT_EQ(t.pages->GetCurrentPage(), "YouWin");
    const auto& statistic = t.user->GetStatistic(1);
    EXPECT_EQ(statistic.successedCount, 1);
    EXPECT_EQ(statistic.totalCount, 1);
    EXPECT_EQ(statistic.bestScore, t.session->GetScore());
    EXPECT_EQ(t.user->sessionCount, 1);
    EXPECT_EQ((*t.user)[Profile::ItemID::life], 5);
    EXPECT_FALSE(t.world.preferences().HasKey("lastSession"));
}

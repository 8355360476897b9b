#include <gtest/gtest.h>

#include "ai/MatchClickAIPlayer.h"
#include "rules/ClickTestWorld.h"

using namespace Kestrov;
using namespace Kestrov::RuleTests;
using Kit::int2;
using Level::ItemColor;

namespace {

const char* kManyChips = "<goal type=\"CollectSimpleChip\"><param name=\"count\" value=\"1000\"/></goal>";

// Starts the click player with the given answer to its question; returns the cells it tapped.
struct ClickPlayerWorld : ClickTestWorld {
    std::vector<int2> taps;
    void Play(int answer, const std::function<int(int)>& random = {}) {
        answerer->script = {answer};
        auto player = AI::AIPlayer::Create(*session);
        ASSERT_NE(player, nullptr) << "the click player suits a click session";
        ASSERT_NE(dynamic_cast<AI::MatchClickAIPlayer*>(player.get()), nullptr);
        if (random) player->randomIndex = random;
        player->onMove = [this](int2 from, int2 to) {
            EXPECT_EQ(from, to) << "a tap reports its cell twice";
            taps.push_back(from);
        };
        ASSERT_TRUE(AI::AIPlayer::Start(std::move(player), *session));
    }
};

TEST(MatchClickAIPlayer, TheBestPlayerTapsTheFirstOfEqualGroupsAndEachTapSpendsAMove) {
    ClickPlayerWorld t;
    // The stand-in goal weighs no cell, so every group is worth 0 and the first listed is taken.
    t.StartClick(ClickLevel({"GBGB", "RRBG", "BGYB"}, 5, kManyChips, true));
    const auto groups = t.click->FindMoves();
    ASSERT_FALSE(groups.empty());
    const auto first = t.Cells(groups.front());
    t.Play(0);
    ASSERT_TRUE(t.world.RunUntil([&] { return !t.taps.empty(); }, 10));
    EXPECT_NE(std::find(first.begin(), first.end(), t.taps.front()), first.end());
    // Compared while the rule waits: every tap made so far has been resolved.
    ASSERT_TRUE(t.world.RunUntil(
        [&] { return t.taps.size() >= 3 && t.click->GetMode() == Rules::PlayingMode::Wait; }, 30));
    EXPECT_EQ(t.session->GetMovesCount(), 5 - static_cast<int>(t.taps.size()));
    EXPECT_EQ(t.click->acceptedTaps, static_cast<int>(t.taps.size()));
}

TEST(MatchClickAIPlayer, TheRandomPlayerTapsTheCellItsRandomSourcePicks) {
    ClickPlayerWorld t;
    t.StartClick(ClickLevel({"GBGB", "RRBB", "BGYG"}, 5, kManyChips, true));
    const auto groups = t.click->FindMoves();
    ASSERT_GE(groups.size(), 2u);
    std::vector<int> counts;
    t.Play(1, [&](int count) {
        counts.push_back(count);
        return count - 1;
    });
    ASSERT_TRUE(t.world.RunUntil([&] { return !t.taps.empty(); }, 10));
    ASSERT_GE(counts.size(), 2u);
    EXPECT_EQ(counts[0], static_cast<int>(groups.size())) << "first the group";
    EXPECT_EQ(counts[1], static_cast<int>(groups.back().size())) << "then the cell in it";
    EXPECT_EQ(t.taps.front(), groups.back().back()->position);
}

TEST(MatchClickAIPlayer, WithNoGroupLeftThePlayerTapsABombInsteadOfWaitingForEver) {
    ClickPlayerWorld t;
    // Five colours in one row and no generator: no group can ever form, only the bomb at the left
    // end can be tapped (and it keeps the field from being reshuffled).
    std::string level = ClickLevel({"RGBYP"}, 5, kManyChips, false);
    const std::string red =
        "<c name=\"SimpleChip\" type=\"0\"><p name=\"color\" value=\"0\" color=\"0\"/></c>";
    ASSERT_NE(level.find(red), std::string::npos);
    level.replace(level.find(red), red.size(), "<c name=\"BombA\" type=\"0\"/>");
    t.StartClick(level);
    ASSERT_TRUE(t.click->FindMoves().empty());
    ASSERT_EQ(t.KindAt({0, 0}), "BombA");
    int bombs = 0;
    auto listener = Level::Project::onSlotContentDestroyed().Connect([&](Field::ISlotContent* content) {
        if (content->gameObject()->name() == "BombA") ++bombs;
    });
    t.Play(0);
    ASSERT_TRUE(t.world.RunUntil([&] { return !t.taps.empty(); }, 10));
    EXPECT_EQ(t.taps.front(), (int2{0, 0}));
    t.world.RunUntil([&] { return bombs > 0; }, 5);
    EXPECT_EQ(bombs, 1);
    EXPECT_EQ(t.session->GetMovesCount(), 4);
}

}  // namespace

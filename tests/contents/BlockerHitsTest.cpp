// Each blocker under direct hits (as a blast deals them): the points of every hit, the layers left
// after it, and whether the blocker is gone in the end.

#include <gtest/gtest.h>

#include "BlockerTestWorld.h"
#include "contents/Dirt.h"
#include "contents/Glass.h"
#include "contents/GummyBear.h"
#include "contents/Ice.h"
#include "contents/LockBlock.h"
#include "contents/Sandwich.h"
#include "contents/Shell.h"
#include "contents/UndeadBlocker.h"
#include "field/ILayered.h"

namespace Kestrov::ContentsTests {
namespace {

using Kit::int2;

struct HitCase {
    const char* name;
    std::string prototype;         // The blocker's prototype name.
    std::string extra;             // What lies on the empty cell (1, 1).
    bool big = false;              // Placed as a multi-cell object at (1, 1) instead.
    std::vector<int> points;       // Of each hit, in order.
    std::vector<int> layersAfter;  // Layers left after each hit (-1: not layered).
    bool goneAtTheEnd;
};

class BlockerHits : public ::testing::TestWithParam<HitCase> {};

TEST_P(BlockerHits, GiveTheirPointsLoseTheirLayersAndGoWhenTheLastIsGone) {
    const HitCase& c = GetParam();
    BlockerTestWorld w;
    // The hit cell (1, 1) is empty, so the points are the blocker's alone.
    BlockerLevel level{{"RGBY", "GBYR", "B.RG", "YRGB"}};
    if (c.big) {
        level.bigObjects[{1, 1}] = c.prototype;
    } else {
        level.extras[{1, 1}] = c.extra;
    }
    w.BuildLevel(level);
    if (auto* shell = Kit::ILiveContent::GetAll<Contents::Shell>().empty()
                          ? nullptr
                          : Kit::ILiveContent::GetAll<Contents::Shell>().front())
        shell->nodeEffect.clear();  // The made chip appears at once.
    ASSERT_EQ(BlockerTestWorld::Live(c.prototype), 1) << c.name << "\n" << w.Picture();
    Field::ISlotContent* blocker =
        Kit::ILiveContent::GetAll<Field::ISlotContent>([&](Field::ISlotContent* x) {
            return Session::ILevelGoal::IsOfPrototype(x, c.prototype);
        }).front();
    Engine::WeakRef<Field::ISlotContent> alive(blocker);
    for (size_t i = 0; i < c.points.size(); ++i) {
        EXPECT_EQ(w.DirectHit(1, 1), c.points[i]) << c.name << ", hit " << i + 1;
        if (c.layersAfter[i] >= 0 && alive.get()) {
            ASSERT_NE(alive->layered(), nullptr) << c.name;
            EXPECT_EQ(alive->layered()->layer(), c.layersAfter[i]) << c.name << ", hit " << i + 1;
        }
    }
    EXPECT_EQ(BlockerTestWorld::Live(c.prototype), c.goneAtTheEnd ? 0 : 1) << c.name;
    EXPECT_EQ(alive.get() == nullptr, c.goneAtTheEnd) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    EveryBlocker, BlockerHits,
    ::testing::Values(
        HitCase{"Ice", "Ice", Block("Ice"), false, {1}, {-1}, true},
        HitCase{
            "LockWithThreeLayers", "LockBlock", Block("LockBlock", 3, 1), false, {1, 1, 1}, {2, 1, -1}, true},
        HitCase{"SandwichWithTwoLayers", "Sandwich", Block("Sandwich", 2), false, {1, 3}, {1, -1}, true},
        HitCase{"UndeadBlockerNeverGoes",
                "UndeadBlocker",
                Block("UndeadBlocker"),
                false,
                {0, 0, 0},
                {-1, -1, -1},
                false},
        HitCase{"ShellNeverGoes", "Shell", "", true, {0, 0}, {-1, -1}, false},
        // Blasts do not clean dirt: only matches reaching a cleaner cell do.
        HitCase{"DirtIgnoresBlasts", "Dirt", Modifier("Dirt", 2), false, {0, 0}, {2, 2}, false},
        HitCase{"GlassWithThreeLayers", "Glass", Modifier("Glass", 3), false, {0, 0, 3}, {2, 1, -1}, true},
        HitCase{"GummyBear", "GummyBear", "", true, {10}, {-1}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BlockerHitsTest, ALockAddsAPointToTheScoreForEveryLayerItLoses) {
    BlockerTestWorld w;
    w.BuildLevel({{"RGB", "GBY", "BYR"}, {{{1, 1}, Block("LockBlock", 3, 2)}}});
    const int before = w.session->score;
    w.DirectHit(1, 1);
    w.DirectHit(1, 1);
    EXPECT_EQ(w.session->score - before, 2);
    auto* lock = w.BlockAt<Contents::LockBlock>(1, 1);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->shownCounter, 1);
    EXPECT_FALSE(lock->counterHidden);
}

TEST(BlockerHitsTest, ASandwichShowsOnePiecePerLayerLeft) {
    BlockerTestWorld w;
    w.BuildLevel({{"RGB", "G.Y", "BYR"}, {{{1, 1}, Block("Sandwich", 2)}}});
    auto* sandwich = w.BlockAt<Contents::Sandwich>(1, 1);
    ASSERT_NE(sandwich, nullptr);
    EXPECT_EQ(sandwich->PiecesLeft(), 2) << "the third piece is taken off at setup";
    w.DirectHit(1, 1);
    EXPECT_EQ(sandwich->PiecesLeft(), 1);
}

TEST(BlockerHitsTest, LayersOutsideTheirRangeAreKeptInsideIt) {
    BlockerTestWorld w;
    w.BuildLevel({{"RGB", "GBY", "BYR"},
                  {{{0, 0}, Modifier("Glass", 7)},
                   {{1, 0}, Modifier("Dirt", -2)},
                   {{2, 0}, Block("LockBlock", 250, 0)}}});
    EXPECT_EQ(w.ModifierAt<Contents::Glass>(0, 0)->layer(), 3);
    EXPECT_EQ(w.ModifierAt<Contents::Dirt>(1, 0)->layer(), 1);
    EXPECT_EQ(w.BlockAt<Contents::LockBlock>(2, 0)->layer(), 99);
}

TEST(BlockerHitsTest, EveryHitOfAShellTurnsOneOrdinaryChipIntoItsChipKind) {
    BlockerTestWorld w;
    w.BuildLevel({{"RGBY", "GBYR", "BYRG", "YRGB"}, {}, {{{1, 1}, "Shell"}}});
    auto shells = Kit::ILiveContent::GetAll<Contents::Shell>();
    ASSERT_EQ(shells.size(), 1u);
    Contents::Shell* shell = shells.front();
    shell->nodeEffect.clear();
    EXPECT_EQ(shell->GetSlots().size(), 4u);
    // The straight neighbours of the 2 x 2 square: two on each side.
    EXPECT_EQ(shell->hitterSlots.size(), 8u);
    for (int hit = 1; hit <= 3; ++hit) {
        w.DirectHit(hit % 2 ? 1 : 2, 2);  // Either covered cell takes the hit for the whole shell.
        EXPECT_EQ(BlockerTestWorld::Live("SimpleBomb"), hit) << w.Picture();
    }
    EXPECT_EQ(BlockerTestWorld::Live("Shell"), 1);
}

TEST(BlockerHitsTest, AShellWithNoOrdinaryChipLeftMakesNothing) {
    BlockerTestWorld w;
    // Only bombs and empty cells besides the shell; the bomb under ice is not free either.
    w.BuildLevel({{"S..", "..S", "..S"}, {{{0, 2}, Block("Ice")}}, {{{0, 0}, "Shell"}}});
    Kit::ILiveContent::GetAll<Contents::Shell>().front()->nodeEffect.clear();
    const int bombs = BlockerTestWorld::Live("SimpleBomb");
    EXPECT_EQ(Kit::ILiveContent::GetAll<Contents::Shell>().front()->CreateChip(), nullptr);
    EXPECT_EQ(w.DirectHit(0, 0), 0);
    EXPECT_EQ(BlockerTestWorld::Live("SimpleBomb"), bombs);
    EXPECT_EQ(BlockerTestWorld::Live("Shell"), 1);
}

TEST(BlockerHitsTest, AShellWithAStrikeEffectTurnsTheChipWhenTheStrikeArrives) {
    BlockerTestWorld w;
    w.BuildLevel({{"RGBY", "GBYR", "BYRG", "YRGB"}, {}, {{{1, 1}, "Shell"}}});
    ASSERT_FALSE(Kit::ILiveContent::GetAll<Contents::Shell>().front()->nodeEffect.empty());
    w.session->matchDate += 1;
    w.At(1, 1)->Hit(Field::HitContext::Make(w.At(1, 1), Field::HitReason::BombExplosion));
    EXPECT_EQ(BlockerTestWorld::Live("SimpleBomb"), 0) << "the strike is still in flight";
    ASSERT_TRUE(w.RunUntilCalm());
    EXPECT_EQ(BlockerTestWorld::Live("SimpleBomb"), 1);
}

}  // namespace
}  // namespace Kestrov::ContentsTests

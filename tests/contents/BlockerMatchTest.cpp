// Blockers and matches under the swap rule: a block keeps its chip out of matches and from falling;
// chips a match destroys beside ice, sandwiches and shells hit them; dirt is cleaned only by a
// solution that reaches a cleaner cell; gummy bears wait for their dirt; the lock's chain count.

#include <gtest/gtest.h>

#include "BlockerTestWorld.h"
#include "contents/Dirt.h"
#include "contents/GummyBear.h"
#include "contents/IBomb.h"
#include "contents/Ice.h"
#include "contents/LockBlock.h"
#include "contents/Sandwich.h"
#include "contents/Shell.h"
#include "contents/SimpleChip.h"
#include "session/GummyBearGoal.h"

namespace Kestrov::ContentsTests {
namespace {

using Kit::int2;

struct BlockedCase {
    const char* name;
    std::string block;  // Over the red chip at (2, 0), beside two red chips.
    size_t solutions;
};

class BlockedChip : public ::testing::TestWithParam<BlockedCase> {};

TEST_P(BlockedChip, MatchesOnlyWhenTheBlockItselfHasTheColour) {
    const BlockedCase& c = GetParam();
    BlockerTestWorld w;
    w.BuildLevel({{"GBGB", "RRRG"}, {{{2, 0}, c.block}}});
    EXPECT_EQ(w.rule->FindSolutions().size(), c.solutions) << c.name << "\n" << w.Picture();
}

INSTANTIATE_TEST_SUITE_P(Blocks, BlockedChip,
                         ::testing::Values(BlockedCase{"Ice", Block("Ice"), 0},
                                           BlockedCase{"UndeadBlocker", Block("UndeadBlocker"), 0},
                                           // One solution from each plain chip: the lock is a
                                           // member of the line but never its origin.
                                           BlockedCase{"RedLock", Block("LockBlock", 2, 0), 2},
                                           BlockedCase{"GreenLock", Block("LockBlock", 2, 1), 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BlockerMatchTest, ALockInAMatchOfItsColourLosesALayerAndKeepsItsChip) {
    BlockerTestWorld w;
    w.BuildLevel({{"GBGB", "RRRG"}, {{{2, 0}, Block("LockBlock", 2, 0)}}});
    Field::IChip* held = w.At(2, 0)->chip();
    w.MatchAll();
    auto* lock = w.BlockAt<Contents::LockBlock>(2, 0);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->layer(), 1);
    EXPECT_EQ(w.At(2, 0)->chip(), held);
    EXPECT_EQ(w.At(0, 0)->chip(), nullptr);
}

TEST(BlockerMatchTest, AChipUnderIceStaysWhileTheCellBelowIsEmpty) {
    BlockerTestWorld w;
    // The iced yellow chip at (1, 1) has an empty cell under it; the rule runs its cycle.
    w.StartLevel({{"GBGBG", "RYRYR", "BGBGB", "Y.YRY"}, {{{1, 1}, Block("Ice")}}, {}, "", true});
    Field::IChip* iced = w.At(1, 1)->chip();
    ASSERT_NE(iced, nullptr);
    ASSERT_NE(w.BlockAt<Contents::Ice>(1, 1), nullptr);
    EXPECT_EQ(w.At(1, 0)->chip(), nullptr) << w.Picture();
    EXPECT_EQ(w.At(1, 1)->chip(), iced);
}

TEST(BlockerMatchTest, ALockHoldsItsCellsGravityUntilItIsDestroyed) {
    BlockerTestWorld w;
    w.BuildLevel({{"GBG", "RYR", "B.B"}, {{{1, 1}, Block("LockBlock", 1, 3)}}});
    EXPECT_FALSE(w.At(1, 1)->gravity);
    w.DirectHit(1, 1);
    EXPECT_EQ(w.At(1, 1)->GetBlock(), nullptr);
    EXPECT_TRUE(w.At(1, 1)->gravity) << "the chip it held falls again";
    EXPECT_NE(w.At(1, 1)->chip(), nullptr);
}

struct IceCase {
    const char* name;
    std::vector<std::string> rows;  // The only match is the bottom row's first three cells.
    std::vector<int2> ices;
    std::vector<int2> broken;
};

class IceBeside : public ::testing::TestWithParam<IceCase> {};

TEST_P(IceBeside, BreaksWhenAMatchedChipIsInAStraightNeighbour) {
    const IceCase& c = GetParam();
    BlockerTestWorld w;
    BlockerLevel level{c.rows};
    for (int2 cell : c.ices) level.extras[cell] = Block("Ice");
    w.BuildLevel(level);
    Contents::Ice::crushed() = false;
    w.MatchAll();
    for (int2 cell : c.ices) {
        const bool broken = std::find(c.broken.begin(), c.broken.end(), cell) != c.broken.end();
        EXPECT_EQ(w.BlockAt<Contents::Ice>(cell.x, cell.y) == nullptr, broken)
            << c.name << ": ice at " << cell << "\n"
            << w.Picture();
    }
    EXPECT_EQ(Contents::Ice::crushed(), !c.broken.empty()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Matches, IceBeside,
                         ::testing::Values(
                             // (1, 1) is straight above a matched chip, (3, 1) only diagonal to one.
                             IceCase{
                                 "StraightAndDiagonal", {"GBGB", "BYBY", "RRRY"}, {{1, 1}, {3, 1}}, {{1, 1}}},
                             IceCase{"StonesDoNotBreakIce", {"GBGB", "BYBY", "rrrY"}, {{1, 1}}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BlockerMatchTest, ASandwichLosesALayerForEveryMatchedChipBesideItInOneWave) {
    BlockerTestWorld w;
    // Two matches, one above and one below the sandwich; their corner chips are only diagonal to it.
    w.BuildLevel({{"GGGB", "B.YB", "RRRY"}, {{{1, 1}, Block("Sandwich", 3)}}});
    w.MatchAll();
    auto* sandwich = w.BlockAt<Contents::Sandwich>(1, 1);
    ASSERT_NE(sandwich, nullptr);
    EXPECT_EQ(sandwich->layer(), 1);
    EXPECT_EQ(sandwich->PiecesLeft(), 1);
}

TEST(BlockerMatchTest, AMatchBesideAShellMakesOneChipPerMatchedNeighbour) {
    BlockerTestWorld w;
    // The shell covers (0, 1)..(1, 2); the red match below touches it at (0, 0) and (1, 0).
    w.BuildLevel({{"..G", "..B", "RRR"}, {}, {{{0, 1}, "Shell"}}});
    Kit::ILiveContent::GetAll<Contents::Shell>().front()->nodeEffect.clear();
    // Two ordinary chips to turn: (2, 1) and (2, 2).
    w.MatchAll();
    EXPECT_EQ(BlockerTestWorld::Live("SimpleBomb"), 2) << w.Picture();
    EXPECT_EQ(BlockerTestWorld::Live("Shell"), 1);
}

struct DirtCase {
    const char* name;
    std::vector<int> layers;  // Dirt under (0, 0), (1, 0), (2, 0) of the red match; 0: none.
    std::vector<int> after;   // Layers left; 0: gone (or none).
};

class DirtCleaning : public ::testing::TestWithParam<DirtCase> {};

TEST_P(DirtCleaning, NeedsACleanerCellInTheSolution) {
    const DirtCase& c = GetParam();
    BlockerTestWorld w;
    BlockerLevel level{{"GBGB", "RRRG"}};
    for (int x = 0; x < 3; ++x)
        if (c.layers[static_cast<size_t>(x)] > 0)
            level.extras[{x, 0}] = Modifier("Dirt", c.layers[static_cast<size_t>(x)]);
    w.BuildLevel(level);
    w.MatchAll();
    for (int x = 0; x < 3; ++x) {
        auto* dirt = w.ModifierAt<Contents::Dirt>(x, 0);
        EXPECT_EQ(dirt ? dirt->layer() : 0, c.after[static_cast<size_t>(x)]) << c.name << ", cell " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Solutions, DirtCleaning,
                         ::testing::Values(DirtCase{"AllTheSameLayer", {1, 1, 1}, {1, 1, 1}},
                                           DirtCase{"OneCleanCell", {1, 1, 0}, {0, 0, 0}},
                                           DirtCase{"OnlyTheDirtierCells", {2, 1, 1}, {1, 1, 1}},
                                           DirtCase{"ThickDirtBesideACleanCell", {3, 3, 0}, {2, 2, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BlockerMatchTest, DirtIsNotCleanedByABlastWaveEvenBesideACleanCell) {
    BlockerTestWorld w;
    w.BuildLevel({{"GBG", "YSY", "GBG"}, {{{0, 0}, Modifier("Dirt", 1)}}});
    w.session->matchDate += 1;
    dynamic_cast<Contents::IBomb*>(w.At(1, 1)->chip())->Explode();
    ASSERT_TRUE(w.RunUntilCalm());
    ASSERT_NE(w.ModifierAt<Contents::Dirt>(0, 0), nullptr);
    EXPECT_EQ(w.ModifierAt<Contents::Dirt>(0, 0)->layer(), 1);
}

TEST(BlockerMatchTest, AGummyBearIsFreedOnlyOnceNoCoveredCellHoldsDirt) {
    BlockerTestWorld w;
    // The bear covers (0, 0)..(1, 1); dirt lies on (0, 0) and, out of the match's reach, on (1, 1).
    w.BuildLevel({{"GBGB", "RRRG"},
                  {{{0, 0}, Modifier("Dirt", 1)}, {{1, 1}, Modifier("Dirt", 1)}},
                  {{{0, 0}, "GummyBear"}},
                  "<goal type=\"GummyBearGoal\"/>"});
    auto* goal = Kit::ILiveContent::GetAll<Session::GummyBearGoal>().front();
    w.MatchAll();
    EXPECT_EQ(w.ModifierAt<Contents::Dirt>(0, 0), nullptr) << "the matched dirt is cleaned";
    EXPECT_EQ(BlockerTestWorld::Live("GummyBear"), 1) << "dirt is left on (1, 1)";
    EXPECT_FALSE(goal->IsComplete());
    // Clean the last dirt with a solution through (1, 1) that reaches a clean cell, as the rule's
    // wave does, then hit the bear's cell.
    w.session->matchDate += 1;
    auto wave = Field::HitContext::Make(std::vector<Field::Slot*>{w.At(1, 1), w.At(2, 1)},
                                        Field::HitReason::Matching);
    w.At(1, 1)->Hit(wave);
    ASSERT_TRUE(w.RunUntilCalm());
    EXPECT_EQ(w.ModifierAt<Contents::Dirt>(1, 1), nullptr);
    EXPECT_EQ(BlockerTestWorld::Live("GummyBear"), 0) << "the same hit frees the bear once its dirt goes";
    EXPECT_TRUE(goal->IsComplete());
    for (int2 cell : {int2{0, 0}, int2{1, 0}, int2{0, 1}, int2{1, 1}})
        EXPECT_EQ(w.ModifierAt<Contents::GummyBear>(cell.x, cell.y), nullptr) << "it left " << cell;
}

TEST(BlockerMatchTest, ALockPressedByAChainCountsItsPlainChipsAndLosesThemAtTheNextHit) {
    BlockerTestWorld w;
    // The chain: the red lock at (0, 0) with five layers and three plain red chips.
    w.BuildLevel({{"GBGB", ".RRR"}, {{{0, 0}, Block("LockBlock", 5, 0)}}});
    auto* lock = w.BlockAt<Contents::LockBlock>(0, 0);
    ASSERT_NE(lock, nullptr);
    std::vector<Field::Slot*> chain;
    Contents::LockBlock::chainSource() = [&chain] { return chain; };
    for (int x = 0; x < 4; ++x) {
        chain.push_back(w.At(x, 0));
        w.At(x, 0)->OnPress();
        Level::Project::onStackCountChanged().Invoke();
    }
    EXPECT_TRUE(lock->pressed);
    EXPECT_EQ(lock->stack, 3);
    EXPECT_EQ(lock->shownCounter, 2) << "five layers less the chain's three plain chips";
    Level::Project::onReleaseStack().Invoke(chain);
    EXPECT_EQ(lock->damage, 3);
    w.session->matchDate += 1;
    EXPECT_EQ(w.At(0, 0)->Hit(Field::HitContext::Make(w.At(0, 0), Field::HitReason::Matching)), 3);
    EXPECT_EQ(lock->layer(), 2);
    EXPECT_EQ(lock->damage, 0);
    EXPECT_FALSE(lock->pressed);
    EXPECT_EQ(lock->shownCounter, 2);
    Contents::LockBlock::chainSource() = nullptr;
}

TEST(BlockerMatchTest, ALocksChainCountLeavesOutBombsAndHidesAtZero) {
    BlockerTestWorld w;
    w.BuildLevel({{"GBGB", ".RRS"}, {{{0, 0}, Block("LockBlock", 2, 0)}}});
    auto* lock = w.BlockAt<Contents::LockBlock>(0, 0);
    ASSERT_NE(lock, nullptr);
    // Without a chain source the pressed cells stand for the chain.
    for (int x = 0; x < 4; ++x) w.At(x, 0)->OnPress();
    Level::Project::onStackCountChanged().Invoke();
    EXPECT_EQ(lock->stack, 2) << "the bomb is no plain chip";
    EXPECT_TRUE(lock->counterHidden);
    w.At(0, 0)->OnUnpress();
    EXPECT_FALSE(lock->counterHidden);
    EXPECT_EQ(lock->shownCounter, 2);
    std::vector<Field::Slot*> chain{w.At(0, 0), w.At(1, 0)};
    Level::Project::onReleaseStack().Invoke(chain);
    EXPECT_EQ(lock->damage, 0) << "an unpressed lock takes no chain damage";
}

}  // namespace
}  // namespace Kestrov::ContentsTests

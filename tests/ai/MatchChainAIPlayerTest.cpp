// The chain player's choice among given chains: what a lock loses, what a line bomb's blast reaches
// and, of chains worth the same, the lowest one.

#include <gtest/gtest.h>

#include "ai/MatchChainAIPlayer.h"
#include "contents/BlockerTestWorld.h"
#include "contents/LineBomb.h"
#include "contents/LockBlock.h"

using namespace Kestrov;
using namespace Kestrov::ContentsTests;

namespace {

using ChainCells = std::vector<Field::Slot*>;

ChainCells ChainAt(const BlockerTestWorld& w, const std::vector<Kit::int2>& cells) {
    ChainCells chain;
    for (Kit::int2 cell : cells) {
        Field::Slot* slot = w.At(cell.x, cell.y);
        EXPECT_NE(slot, nullptr) << cell.ToString();
        chain.push_back(slot);
    }
    return chain;
}

std::optional<size_t> BestOf(const BlockerTestWorld& w, const std::vector<ChainCells>& chains) {
    return AI::MatchChainAIPlayer::SelectBest(chains, chains, *w.session);
}

}  // namespace

TEST(MatchChainAIPlayer, ALockLosesALayerForEveryPlainChipOfTheChainAndTheBestPlayerOpensIt) {
    // Two red locks of three layers at the bottom left, over red chips.
    BlockerTestWorld w;
    w.BuildLevel({{"GBGBG", "RRRBG", "RRBGB"},
                  {{{0, 0}, Block("LockBlock", 3, 0)}, {{1, 0}, Block("LockBlock", 3, 0)}},
                  {},
                  "<goal type=\"CollectLockBlock\"><param name=\"count\" value=\"2\"/></goal>"});
    auto* lock = w.BlockAt<Contents::LockBlock>(0, 0);
    ASSERT_NE(lock, nullptr);
    struct Case {
        const char* name;
        std::vector<Kit::int2> chain;
        int taken;
    };
    for (const Case& c : {Case{"two locks and no plain chip: one hit", {{1, 0}, {0, 0}}, 1},
                          Case{"one plain chip", {{1, 0}, {0, 0}, {0, 1}}, 1},
                          Case{"two plain chips", {{0, 0}, {0, 1}, {1, 1}}, 2},
                          Case{"four plain chips: no more than its three layers",
                               {{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 2}},
                               3}})
        EXPECT_EQ(lock->LayersTakenBy(ChainAt(w, c.chain)), c.taken) << c.name;

    // Both locks scratched once, or the first opened by the three plain chips above it: the same
    // cells counted once each would prefer the two locks.
    const std::vector<ChainCells> chains{ChainAt(w, {{1, 0}, {0, 0}, {0, 1}}),
                                         ChainAt(w, {{0, 0}, {0, 1}, {1, 1}, {2, 1}})};
    EXPECT_EQ(BestOf(w, chains), std::optional<size_t>(1));
}

TEST(MatchChainAIPlayer, ALineBombInTheChainCountsTheIceItsBlastReaches) {
    // A red line bomb at the bottom left; its row holds three ice. The row of four reds at the top
    // breaks no ice.
    BlockerTestWorld w;
    const std::string bomb = "<c name=\"HorizontalBomb\" type=\"0\"><p name=\"color\" value=\"0\" color=\"0\"/></c>";
    w.BuildLevel({{"RRRRG", "RBGYP", ".BGYP"},
                  {{{0, 0}, bomb}, {{2, 0}, Block("Ice")}, {{3, 0}, Block("Ice")}, {{4, 0}, Block("Ice")}},
                  {},
                  "<goal type=\"CollectIce\"><param name=\"count\" value=\"3\"/></goal>"});
    ASSERT_NE(dynamic_cast<Contents::LineBomb*>(w.At(0, 0)->chip()), nullptr);
    const std::vector<ChainCells> chains{ChainAt(w, {{0, 2}, {1, 2}, {2, 2}, {3, 2}}),
                                         ChainAt(w, {{0, 1}, {0, 0}})};
    EXPECT_EQ(BestOf(w, chains), std::optional<size_t>(1)) << "the short chain through the bomb";
}

TEST(MatchChainAIPlayer, OfChainsWorthTheSameTheLowestIsTaken) {
    BlockerTestWorld w;
    w.BuildLevel({{"RRBG", "GBYP", "BBGY"}});
    const ChainCells top = ChainAt(w, {{0, 2}, {1, 2}});
    const ChainCells bottom = ChainAt(w, {{0, 0}, {1, 0}});
    EXPECT_EQ(BestOf(w, {top, bottom}), std::optional<size_t>(1));
    EXPECT_EQ(BestOf(w, {bottom, top}), std::optional<size_t>(0));
    EXPECT_EQ(BestOf(w, {}), std::nullopt);
}

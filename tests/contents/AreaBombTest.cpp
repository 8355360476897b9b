// The area bombs: which cells their blast hits, in one wave, with which reason, and the points.

#include <gtest/gtest.h>

#include <algorithm>

#include "BombTestWorld.h"
#include "contents/GrayBomb.h"
#include "contents/SimpleBomb.h"

namespace Kestrov::ContentsTests {
namespace {

using Field::HitReason;
using Kit::int2;

struct AreaCase {
    const char* name;
    std::vector<std::string> picture;
    int2 bomb;
    std::vector<int2> expected;  // In hit order.
    int points;                  // One per plain chip destroyed.
};

class AreaBombTest : public ::testing::TestWithParam<AreaCase> {};

TEST_P(AreaBombTest, HitsItsSquareInOneWaveInSideOrder) {
    const AreaCase& c = GetParam();
    BombTestWorld w;
    w.Draw(c.picture);
    const int scoreBefore = w.session->score;
    w.SetOff(c.bomb.x, c.bomb.y);
    ASSERT_TRUE(w.RunUntilCalm());

    std::vector<int2> cells;
    const Field::HitContext* wave = nullptr;
    double blastTime = -1;
    for (const HitRecord& h : *w.hits) {
        if (h.reason == HitReason::Unknown) {
            EXPECT_EQ(h.cell, c.bomb) << "only the bomb's own cell is hit without a context";
            continue;
        }
        EXPECT_EQ(h.reason, HitReason::BombExplosion);
        if (!wave) wave = h.wave;
        if (blastTime < 0) blastTime = h.time;
        EXPECT_EQ(h.wave, wave) << "one wave for the whole square";
        EXPECT_NEAR(h.time, blastTime, 1e-9) << "all at once";
        cells.push_back(h.cell);
    }
    EXPECT_EQ(cells, c.expected) << w.Picture();
    // The popups show the bomb's own reward (3, when it was set off) and one point per plain chip.
    EXPECT_EQ(w.PopupPoints(), 3 + c.points);
    // The plain chips destroyed count in the session score; the bomb's own reward does not.
    EXPECT_EQ(w.session->score - scoreBefore, c.points);
    EXPECT_EQ(w.At(c.bomb.x, c.bomb.y)->chip(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Blasts, AreaBombTest,
    ::testing::Values(
        // Own cell first, then Right, TopRight, Top, TopLeft, Left, BottomLeft, Bottom, BottomRight.
        AreaCase{"CentreOfFive",
                 {"RGBYR", "GBYRG", "BYSGB", "YRGBY", "RGBYR"},
                 {2, 2},
                 {{2, 2}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {1, 2}, {1, 1}, {2, 1}, {3, 1}},
                 8},
        AreaCase{"Corner", {"GBY", "BYR", "SRG"}, {0, 0}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 3},
        // A hole and an empty cell inside the square: the hole is not hit, the empty cell is.
        AreaCase{"HoleAndEmptyCell",
                 {"RG B", "G.YR", "BYSG", "YRGB"},
                 {2, 1},
                 {{2, 1}, {3, 1}, {3, 2}, {2, 2}, {1, 2}, {1, 1}, {1, 0}, {2, 0}, {3, 0}},
                 7}),
    [](const ::testing::TestParamInfo<AreaCase>& info) { return info.param.name; });

TEST(GrayBombTest, HitsTheEightAroundATenthOfASecondLaterAndSparesItsOwnCell) {
    BombTestWorld w;
    w.Draw({"RGB", "GgY", "BYR"});
    w.SetOff(1, 1);
    ASSERT_TRUE(w.RunUntilCalm());
    std::vector<int2> blast;
    for (const HitRecord& h : *w.hits) {
        if (h.reason == HitReason::Unknown) continue;
        EXPECT_EQ(h.reason, HitReason::BombExplosion);
        // One frame and 0.05 s of the destruction sequence, then the bomb's own 0.1 s.
        EXPECT_GE(h.time, 0.15 - 1e-9);
        EXPECT_LT(h.time, 0.15 + 3.0 / 60);
        blast.push_back(h.cell);
    }
    EXPECT_EQ(blast, (std::vector<int2>{{2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(w.HitsAt({1, 1}), 1) << "only the hit that set it off";
    EXPECT_EQ(w.PopupPoints(), 3 + 8);
}

TEST(GrayBombTest, OnlyTheClickRuleUsesTheGrayBombs) {
    EXPECT_TRUE(Contents::GrayBomb::IsCompatibleWith("MatchClickRule"));
    EXPECT_FALSE(Contents::GrayBomb::IsCompatibleWith("MatchThreeSwapRule"));
}

TEST(AreaBombTest, ABlockInTheSquareTakesTheHitAndTheChipUnderItIsUntouched) {
    BombTestWorld w;
    w.Draw({"RGB", "GS#", "BYR"});
    Field::IChip* under = w.At(2, 1)->chip();
    ASSERT_NE(under, nullptr);
    auto* block = dynamic_cast<FieldTests::TestBlock*>(w.At(2, 1)->GetBlock());
    ASSERT_NE(block, nullptr);
    w.SetOff(1, 1);
    ASSERT_TRUE(w.RunUntilCalm());
    EXPECT_EQ(block->hits, 1);
    EXPECT_EQ(w.At(2, 1)->chip(), under);
    EXPECT_FALSE(under->destroying());
    EXPECT_EQ(w.HitsAt({2, 1}), 0) << "the probe under a block is not hit either";
}

TEST(AreaBombTest, ExplodeHitsNothingWhenTheBombWasBornInTheCurrentWave) {
    BombTestWorld w;
    w.Draw({"RGB", "GSY", "BYR"});
    // No new wave: the bomb and its neighbours were made in wave 0, which is still the current one.
    dynamic_cast<Contents::IBomb*>(w.At(1, 1)->chip())->Explode();
    w.RunSeconds(0.5);
    EXPECT_NE(w.At(1, 1)->chip(), nullptr);
    EXPECT_FALSE(w.At(1, 1)->chip()->destroying());
}

}  // namespace
}  // namespace Kestrov::ContentsTests

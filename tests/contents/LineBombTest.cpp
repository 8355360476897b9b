// The line bombs: one ring further every 0.06 s along the chosen directions, bounded by the window
// in play, over holes and through blocks, each cell once.

#include <gtest/gtest.h>

#include <map>

#include "BombTestWorld.h"
#include "contents/CrossBomb.h"
#include "contents/LineBlast.h"
#include "contents/LineExplosionEffect.h"

namespace Kestrov::ContentsTests {
namespace {

using Field::HitReason;
using Kit::int2;

struct LineCase {
    const char* name;
    std::vector<std::string> picture;
    std::string bomb;  // Prototype put at `cell` before the blast.
    int2 cell;
    // Every cell the blast hits, with its ring (1 = at once, 2 = one step later, ...).
    std::map<std::pair<int, int>, int> rings;
};

class LineBombTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineBombTest, HitsRingByRingEachCellOnce) {
    const LineCase& c = GetParam();
    BombTestWorld w;
    // A bomb with only `right` set and one parallel line on each side.
    auto* right = w.content->CreatePrototype("RightBomb")->AddComponent<Contents::CrossBomb>();
    right->directions.right = true;
    right->offset = 1;
    Kit::Content::Initialize();
    w.Draw(c.picture);
    ASSERT_NE(w.field->Add(c.bomb, w.At(c.cell.x, c.cell.y), Level::ItemColor::Red), nullptr);
    w.SetOff(c.cell.x, c.cell.y);
    ASSERT_TRUE(w.RunUntilCalm());

    std::map<int, double> ringTime;
    std::map<std::pair<int, int>, int> seen;
    const Field::HitContext* wave = nullptr;
    for (const HitRecord& h : *w.hits) {
        if (h.reason == HitReason::Unknown) {
            EXPECT_EQ(h.cell, c.cell);
            continue;
        }
        EXPECT_EQ(h.reason, HitReason::BombExplosion);
        if (!wave) wave = h.wave;
        EXPECT_EQ(h.wave, wave);
        const auto key = std::pair{h.cell.x, h.cell.y};
        ++seen[key];
        auto ring = c.rings.find(key);
        ASSERT_NE(ring, c.rings.end()) << "unexpected hit at " << h.cell << "\n" << w.Picture();
        auto [it, fresh] = ringTime.emplace(ring->second, h.time);
        if (!fresh) {
            EXPECT_NEAR(h.time, it->second, 1e-9) << "ring " << ring->second << " lands at once";
        }
    }
    for (const auto& [cell, ring] : c.rings)
        EXPECT_EQ(seen[cell], 1) << "(" << cell.first << ", " << cell.second << ")";
    // 0.06 s between rings, rounded up to whole frames of 1/60 s.
    for (auto it = ringTime.begin(); std::next(it) != ringTime.end(); ++it) {
        const auto next = std::next(it);
        const double gap = (next->second - it->second) / (next->first - it->first);
        EXPECT_GE(gap, Contents::LineBlast::kStepDelay - 1e-9);
        EXPECT_LE(gap, Contents::LineBlast::kStepDelay + 1.0 / 60 + 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Blasts, LineBombTest,
    ::testing::Values(
        LineCase{"RightWithOffsetOne",
                 {"RGBYRG", "GBYRGB", "BYRGBY"},
                 "RightBomb",
                 {1, 1},
                 {{{2, 0}, 1},
                  {{2, 1}, 1},
                  {{2, 2}, 1},
                  {{3, 0}, 2},
                  {{3, 1}, 2},
                  {{3, 2}, 2},
                  {{4, 0}, 3},
                  {{4, 1}, 3},
                  {{4, 2}, 3},
                  {{5, 0}, 4},
                  {{5, 1}, 4},
                  {{5, 2}, 4}}},
        // The line passes over the hole at (3, 1) and through the block at (5, 1) (the block takes
        // that hit alone, so the cell's probe under it hears nothing).
        LineCase{"HorizontalOverAHoleAndThroughABlock",
                 {"RRRRRRR", "GBY G#Y", "RRRRRRR"},
                 "HorizontalBomb",
                 {2, 1},
                 {{{1, 1}, 1}, {{4, 1}, 2}, {{0, 1}, 2}, {{6, 1}, 4}}},
        LineCase{"Vertical",
                 {"RGB", "GBY", "BYR", "YRG"},
                 "VerticalBomb",
                 {1, 1},
                 {{{1, 2}, 1}, {{1, 0}, 1}, {{1, 3}, 2}}},
        // Lines cross the bomb's own row and column; the own cell is hit only by what set it off.
        LineCase{"CrossGray",
                 {"RGBY", "GBYR", "BYRG"},
                 "CrossGrayBomb",
                 {1, 1},
                 {{{2, 1}, 1}, {{1, 2}, 1}, {{0, 1}, 1}, {{1, 0}, 1}, {{3, 1}, 2}}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST(LineBombTest, ABlockOnTheLineTakesTheHitAndTheChipUnderItStays) {
    BombTestWorld w;
    w.Draw({"GBYR#B"});
    ASSERT_NE(w.field->Add("HorizontalBomb", w.At(0, 0), Level::ItemColor::Red), nullptr);
    Field::IChip* under = w.At(4, 0)->chip();
    w.SetOff(0, 0);
    ASSERT_TRUE(w.RunUntilCalm());
    EXPECT_EQ(dynamic_cast<FieldTests::TestBlock*>(w.At(4, 0)->GetBlock())->hits, 1);
    EXPECT_EQ(w.At(4, 0)->chip(), under);
    EXPECT_EQ(w.At(5, 0)->chip(), nullptr) << "the line goes on past the block";
    // Plain chips at 1, 2, 3 and 5; the block ignores hits.
    EXPECT_EQ(w.session->score, 4);
}

TEST(LineBombTest, PlannedGroupListsTheOwnSlotThenEveryReachedSlotOnce) {
    BombTestWorld w;
    w.Draw({"RGB", "GBY", "BYR"});
    const std::vector<Kit::Side> sides{Kit::Side::Top, Kit::Side::Right, Kit::Side::Bottom, Kit::Side::Left};
    auto group = Contents::LineBlast::PlanGroup({1, 1}, w.At(1, 1), sides, 1);
    ASSERT_FALSE(group.empty());
    EXPECT_EQ(group.front(), w.At(1, 1));
    // With offset 1 the four lines cover the whole 3 x 3 field, each slot once.
    EXPECT_EQ(group.size(), 9u);
    std::sort(group.begin(), group.end());
    EXPECT_EQ(std::adjacent_find(group.begin(), group.end()), group.end());
}

TEST(LineExplosionEffectTest, IsTurnedToTheFirstDirectionAndCopiedForTheOthers) {
    Engine::World world;
    Engine::GameObject* folder = Engine::GameObject::Create("Folder");
    Engine::GameObject* effect = Engine::GameObject::Create("Line", folder);
    effect->AddComponent<Contents::LineExplosionEffect>();
    Contents::LineBlast::Directions directions;
    directions.top = directions.right = directions.bottom = directions.left = true;
    Contents::LineBlast::OrientEffect(effect, directions.Sides());
    ASSERT_EQ(folder->childCount(), 4u);
    std::vector<float> angles;
    for (Engine::GameObject* child : folder->children()) angles.push_back(child->localRotation);
    // Top (2 x 45), then Right, Bottom and Left in the order of the flags.
    EXPECT_EQ(angles, (std::vector<float>{90, 0, 270, 180}));

    Engine::GameObject* plain = Engine::GameObject::Create("Plain", folder);
    Contents::LineBlast::OrientEffect(plain, directions.Sides());
    EXPECT_EQ(folder->childCount(), 5u) << "an effect that is not a line effect is left alone";
    EXPECT_EQ(plain->localRotation, 0);
}

}  // namespace
}  // namespace Kestrov::ContentsTests

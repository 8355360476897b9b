// The colour bombs: a strike to every cell of one colour, landing as the strikes arrive (reason
// Matching), with the gravity lock held while they fly.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "BombTestWorld.h"
#include "contents/ColoredNodeBomb.h"
#include "contents/NodeBomb.h"
#include "contents/NodeGrayBomb.h"
#include "contents/StrikeEffect.h"

namespace Kestrov::ContentsTests {
namespace {

using Field::HitReason;
using Kit::int2;
using Level::ItemColor;

// Reads the field as it is now, so it has to be called before the blast empties the cells.
std::set<std::pair<int, int>> CellsOfColor(ItemColor color) {
    std::set<std::pair<int, int>> cells;
    for (Field::Slot* s : Field::Slot::allActive())
        if (s->color() == color) cells.insert({s->x(), s->y()});
    return cells;
}

// A set hides repeated hits on one cell, which is why the test below also counts the hits per
// cell.
std::set<std::pair<int, int>> MatchingHits(const BombTestWorld& w) {
    std::set<std::pair<int, int>> cells;
    for (const HitRecord& h : *w.hits)
        if (h.reason == HitReason::Matching) cells.insert({h.cell.x, h.cell.y});
    return cells;
}

struct NodeCase {
    const char* name;
    char bomb;  // Picture code.
    ItemColor bombColor;
    ItemColor target;
};

class NodeBombTest : public ::testing::TestWithParam<NodeCase> {};

TEST_P(NodeBombTest, StrikesEveryCellOfItsColourAndNothingElse) {
    const NodeCase& c = GetParam();
    BombTestWorld w;
    // The '?' is replaced by the bomb's code. Row 2 of four, counted from the top, is y = 1, so
    // the bomb stands at (1, 1).
    std::vector<std::string> picture{"RGBY", "GRYB", "B?RG", "YBGR"};
    picture[2][1] = c.bomb;
    w.Draw(picture, false, c.bombColor);
    auto expected = CellsOfColor(c.target);
    expected.erase({1, 1});  // The bomb's own cell is never a target.
    // With no targets the comparisons below would hold without a single strike.
    ASSERT_FALSE(expected.empty());
    w.SetOff(1, 1);
    // In gravity mode chips would be free to fall, so the lock is checked in the mode where it
    // matters.
    w.session->SetMode(Rules::PlayingMode::Gravity);
    // Four frames are about 0.07 s, well short of the quickest flight of 1 / 2.5 = 0.4 s.
    w.world.RunFrames(4);
    // The strikes are in the air: nothing hit yet, and nothing may fall meanwhile.
    EXPECT_TRUE(MatchingHits(w).empty());
    EXPECT_TRUE(Field::ISlotContent::IsGravityLocked());
    ASSERT_TRUE(w.RunUntilCalm());
    EXPECT_EQ(MatchingHits(w), expected) << w.Picture();
    for (const auto& cell : expected) EXPECT_EQ(w.HitsAt({cell.first, cell.second}), 1);
    // One point per struck chip: with red as target, the cells (0, 3), (1, 2), (2, 1) and (3, 0)
    // give 4.
    EXPECT_EQ(w.session->score, static_cast<int>(expected.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Blasts, NodeBombTest,
    ::testing::Values(NodeCase{"ColoredRed", 'C', ItemColor::Red, ItemColor::Red},
                      NodeCase{"ColoredYellow", 'C', ItemColor::Yellow, ItemColor::Yellow},
                      NodeCase{"GrayWithTargetBlue", 'n', ItemColor::Blue, ItemColor::Blue}),
    [](const ::testing::TestParamInfo<NodeCase>& info) { return info.param.name; });

TEST(NodeBombTest, APlainColourBombAlonePicksOneOfTheSessionColours) {
    std::set<ItemColor> picked;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        BombTestWorld w(seed);
        w.Draw({"RGBY", "GRYB", "BNRG", "YBGR"}, false, ItemColor::Red, 4);
        auto* bomb = dynamic_cast<Contents::NodeBomb*>(w.At(1, 1)->chip());
        ASSERT_NE(bomb, nullptr);
        ItemColor target = ItemColor::Unknown;
        // The colour is read as the bomb is reported destroyed, while the pointer is still good.
        // Declared after `w`, the connection is dropped before the world goes at the end of each
        // pass.
        Engine::ScopedConnection watch =
            Level::Project::onSlotContentDestroyed().Connect([&](Field::ISlotContent* c) {
                if (c == bomb) target = bomb->targetColor;
            });
        std::map<ItemColor, std::set<std::pair<int, int>>> before;
        // The target is unknown until the bomb goes off, so the cells of all four colours are
        // noted beforehand.
        for (int color = 0; color < 4; ++color)
            before[static_cast<ItemColor>(color)] = CellsOfColor(static_cast<ItemColor>(color));
        w.SetOff(1, 1);
        ASSERT_TRUE(w.RunUntilCalm());
        // A value of 4 or more must stop here, because before[target] would quietly insert an
        // empty set for it.
        ASSERT_TRUE(static_cast<int>(target) < 4) << static_cast<int>(target);
        EXPECT_EQ(MatchingHits(w), before[target]);
        picked.insert(target);
    }
    EXPECT_GT(picked.size(), 1u) << "the colour is drawn, not fixed";
}

TEST(NodeBombTest, AColourAbsentFromTheFieldLaunchesNoStrikesAndTheBombStillGoes) {
    BombTestWorld w;
    w.Draw({"GGB", "BCG", "GBB"}, false, ItemColor::Red);
    w.SetOff(1, 1);
    EXPECT_EQ(Kit::ILiveContent::Count<Contents::StrikeEffect>(), 0);
    ASSERT_TRUE(w.RunUntilCalm());
    EXPECT_TRUE(MatchingHits(w).empty());
    EXPECT_EQ(w.At(1, 1)->chip(), nullptr);
    // Nine cells less the bomb's own leave 8 chips.
    EXPECT_EQ(w.CountChips(), 8);
}

TEST(NodeBombTest, StrikesLandAfterTheirFlightEachAtItsOwnTime) {
    BombTestWorld w;
    w.Draw({"RGBR", "GRYB", "BCRG", "RBGR"});
    w.SetOff(1, 1);
    ASSERT_TRUE(w.RunUntilCalm());
    // Flights last 1 / speed seconds, speed in the prototype's range (1.5 to 2.5 per second by default).
    for (const HitRecord& h : *w.hits) {
        if (h.reason != HitReason::Matching) continue;
        // The limits come to 0.4 s for the fastest strike and about 0.67 s plus 0.2 s of slack for
        // the slowest.
        EXPECT_GE(h.time, 1 / 2.5 - 1e-6);
        EXPECT_LE(h.time, 1 / 1.5 + 0.2);
    }
}

}  // namespace
}  // namespace Kestrov::ContentsTests

// Rockets: one flight to the most wanted cell, rockets fired together pick different cells, the
// stack of chosen cells and its cleaner, and a rocket with nothing to fly to.

#include <gtest/gtest.h>

#include <set>

#include "BombTestWorld.h"
#include "contents/RocketChip.h"
#include "contents/RocketChipStackCleaner.h"

namespace Kestrov::ContentsTests {
namespace {

using Field::HitReason;
using Kit::int2;

std::vector<int2> MatchingCells(const BombTestWorld& w) {
    std::vector<int2> cells;
    for (const HitRecord& h : *w.hits)
        if (h.reason == HitReason::Matching) cells.push_back(h.cell);
    return cells;
}

TEST(RocketChipTest, FliesToTheMostWantedCellAndHitsItThere) {
    BombTestWorld w;
    w.Draw({"RGBY", "GKYB", "BYRG", "YBGR"});
    Contents::RocketChip::SetAssessor([](Field::Slot* s) { return s->position == int2{3, 0} ? 5 : 1; });
    auto* rocket = dynamic_cast<Contents::RocketChip*>(w.At(1, 2)->chip());
    ASSERT_NE(rocket, nullptr);
    w.SetOff(1, 2);
    w.world.RunFrames(5);
    EXPECT_EQ(rocket->target(), w.At(3, 0));
    EXPECT_TRUE(Contents::RocketChip::InStack(w.At(3, 0)));
    EXPECT_TRUE(MatchingCells(w).empty()) << "in flight";
    ASSERT_TRUE(w.RunUntilCalm());
    EXPECT_EQ(MatchingCells(w), std::vector<int2>{int2(3, 0)});
    EXPECT_FALSE(Contents::RocketChip::InStack(w.At(3, 0))) << "arrival releases the cell";
    EXPECT_EQ(w.At(3, 0)->chip(), nullptr);
    EXPECT_EQ(w.session->score, 1);
    // Flight speed is clamped to 0.5 .. 2 per second, so the flight takes 0.5 to 2 s.
    const double landed = w.hits->back().time;
    EXPECT_GE(landed, 0.5);
    EXPECT_LE(landed, 2.2);
}

TEST(RocketChipTest, RocketsFiredTogetherPickDifferentCells) {
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        BombTestWorld w(seed);
        w.Draw({"RGBY", "GKKB", "BYRG", "YBGR"});
        // Every cell weighs the same: the choice is the shuffled order.
        w.StartWave();
        dynamic_cast<Contents::IBomb*>(w.At(1, 2)->chip())->Explode();
        dynamic_cast<Contents::IBomb*>(w.At(2, 2)->chip())->Explode();
        ASSERT_TRUE(w.RunUntilCalm());
        auto cells = MatchingCells(w);
        ASSERT_EQ(cells.size(), 2u) << "seed " << seed;
        EXPECT_NE(cells[0], cells[1]) << "seed " << seed;
        for (int2 cell : cells) EXPECT_EQ(w.At(cell.x, cell.y)->chip(), nullptr);
    }
}

TEST(RocketChipTest, TargetsSkipRocketsEmptyCellsContentsBornThisStepAndTheStack) {
    BombTestWorld w;
    w.Draw({"K.R", "GKS", "#BY"});
    auto* rocket = dynamic_cast<Contents::RocketChip*>(w.At(0, 2)->chip());
    w.StartWave();
    // Born in this step: cannot be chosen.
    w.field->Add("SimpleChip", w.At(2, 0), Level::ItemColor::Yellow);
    Contents::RocketChip::stack().emplace_back(w.At(0, 1));
    std::set<std::pair<int, int>> any, chipsOnly;
    for (auto [slot, weight] : rocket->FindTargets(true)) any.insert({slot->x(), slot->y()});
    for (auto [slot, weight] : rocket->FindTargets(false)) chipsOnly.insert({slot->x(), slot->y()});
    // (0, 0) holds a test block that is not destroyable; (1, 1) is a rocket; (0, 1) is in the stack.
    EXPECT_EQ(any, (std::set<std::pair<int, int>>{{2, 2}, {2, 1}, {1, 0}}));
    EXPECT_EQ(chipsOnly, (std::set<std::pair<int, int>>{{2, 2}, {1, 0}})) << "no bombs when mixing";
}

TEST(RocketChipTest, TheCleanerEmptiesTheStackAfterAMatchStep) {
    BombTestWorld w;
    w.Draw({"RG", "GR"});
    Contents::RocketChip::stack().emplace_back(w.At(0, 0));
    Contents::RocketChip::stack().emplace_back(w.At(1, 1));
    Contents::RocketChipStackCleaner cleaner;
    EXPECT_EQ(cleaner.GetReactionType(), Rules::ReactionType::Match);
    EXPECT_EQ(cleaner.GetPriority(), 0);
    auto task = cleaner.React();
    w.field->StartRoutine(
        [](Engine::Task<Rules::ReactionResult>& t) -> Engine::Routine { co_await t; }(task));
    EXPECT_TRUE(task.done());
    EXPECT_EQ(*task.result(), Rules::ReactionResult::Complete);
    EXPECT_TRUE(Contents::RocketChip::stack().empty());
    // The bombs register it with the reaction kinds of the world.
    EXPECT_FALSE(Rules::Reaction::catalogue().empty());
}

TEST(RocketChipTest, WithNothingToFlyToTheRocketGoesOffInPlaceAndItsDestructionEnds) {
    BombTestWorld w;
    w.Draw({"K"});
    w.SetOff(0, 0);
    ASSERT_TRUE(w.RunUntilCalm(3));
    EXPECT_EQ(w.At(0, 0)->chip(), nullptr);
    EXPECT_FALSE(Field::ISlotContent::IsGravityLocked());
    EXPECT_TRUE(MatchingCells(w).empty());
}

}  // namespace
}  // namespace Kestrov::ContentsTests

// Each reaction between moves on a small field: lava, ice, rivers, water, dynamite, ingredients
// and the flood's life buoys, and lava's mixing.

#include <gtest/gtest.h>

#include <set>

#include "ExtraChipsWorld.h"
#include "contents/Dynamite.h"
#include "contents/DynamiteReaction.h"
#include "contents/Ice.h"
#include "contents/IceReaction.h"
#include "contents/IngredientChip.h"
#include "contents/IngredientReaction.h"
#include "contents/LavaChip.h"
#include "contents/LavaChipReaction.h"
#include "contents/LifeBuoyChip.h"
#include "contents/River.h"
#include "contents/RiverReaction.h"
#include "contents/SodaGoalReaction.h"
#include "contents/Teleport.h"
#include "contents/Water.h"
#include "contents/WaterReaction.h"
#include "session/IngredientsGoal.h"

namespace Kestrov::ContentsTests {
namespace {

using Kit::int2;
using Rules::ReactionResult;

// Modifier elements, joined to a chip or block element when both lie on one cell.
const std::string kHolder = "<c name=\"IngredientHolder\" type=\"2\"/>";
const std::string kWater = "<c name=\"Water\" type=\"2\"/>";

// Checks the list as it is created for a level without special goals: priorities must not fall
// from one reaction to the next.
TEST(ExtraReactionsTest, TheReactionsRunInTheirOrder) {
    ExtraChipsWorld w;
    w.BuildLevel({{"RGB", "GBY", "BYR"}});
    std::vector<int> priorities;
    bool dynamiteLast = false;
    for (auto& reaction : Rules::Reaction::CreateSuitable()) {
        priorities.push_back(reaction->GetPriority());
        // Overwritten on each pass, so after the loop it tells whether the last reaction of the
        // list was the dynamite's.
        dynamiteLast = dynamic_cast<Contents::DynamiteReaction*>(reaction.get()) != nullptr;
    }
    EXPECT_TRUE(std::is_sorted(priorities.begin(), priorities.end()));
    EXPECT_EQ(priorities.front(), -100) << "ingredients first";
    EXPECT_TRUE(dynamiteLast);
    EXPECT_EQ(w.ReactionOf<Contents::SodaGoalReaction>(), nullptr) << "no flood goal, no life buoys";
}

// Runs the reaction three times, each time on a fresh object, so what is remembered between moves
// lives in the shared crushed flag. The lava count goes 1, 2, stays 2 while the flag is set, and
// then 3.
TEST(ExtraReactionsTest, LavaSpreadsOneCellAfterAMoveThatBrokeNoneAndNotAfterOneThatDid) {
    ExtraChipsWorld w;
    // Lava at (1, 1); (1, 2) is under ice, so only (0, 1), (2, 1) and (1, 0) can burn.
    BlockerLevel level{{"RGB", "G.Y", "BYR"}};
    level.extras[{1, 1}] = ChipOf("LavaChip");
    level.extras[{1, 2}] = Block("Ice");
    w.BuildLevel(level);
    // Gravity is the result when lava has spread, Complete when nothing changed.
    EXPECT_EQ(w.React<Contents::LavaChipReaction>(), ReactionResult::Gravity);
    EXPECT_EQ(ExtraChipsWorld::Live("LavaChip"), 2);
    EXPECT_NE(w.NameAt(1, 2), "LavaChip") << "never under a block";

    Contents::LavaChip::crushed() = true;  // A lava chip broke during the move.
    EXPECT_EQ(w.React<Contents::LavaChipReaction>(), ReactionResult::Complete);
    EXPECT_EQ(ExtraChipsWorld::Live("LavaChip"), 2);
    EXPECT_FALSE(Contents::LavaChip::crushed()) << "read and cleared";
    EXPECT_EQ(w.React<Contents::LavaChipReaction>(), ReactionResult::Gravity);
    EXPECT_EQ(ExtraChipsWorld::Live("LavaChip"), 3);
}

// Here the flag is raised by a real hit, where the test above sets it by hand. Two lava chips
// become one, and the surviving one may not spread in this run although it has free neighbours.
TEST(ExtraReactionsTest, BreakingALavaChipSkipsTheNextSpreading) {
    ExtraChipsWorld w;
    BlockerLevel level{{"RGB", "...", "BYR"}};
    level.extras[{0, 1}] = ChipOf("LavaChip");
    level.extras[{2, 1}] = ChipOf("LavaChip");
    w.BuildLevel(level);
    w.DirectHit(2, 1);
    EXPECT_TRUE(Contents::LavaChip::crushed());
    EXPECT_EQ(w.React<Contents::LavaChipReaction>(), ReactionResult::Complete);
    EXPECT_EQ(ExtraChipsWorld::Live("LavaChip"), 1);
}

TEST(ExtraReactionsTest, LavaWithNoFreeNeighbourStaysAsItIs) {
    ExtraChipsWorld w;
    // Holes around; above the middle an unbreakable block, below it an empty cell.
    BlockerLevel level{{" . ", "...", " . "}};
    // The three lava chips fill the middle row of a plus-shaped field, so the cells left to spread
    // to are the blocked one above and the empty one below. The result shows that lava needs a
    // chip to turn and does not fill an empty cell.
    for (int2 cell : {int2{1, 1}, int2{0, 1}, int2{2, 1}}) level.extras[cell] = ChipOf("LavaChip");
    level.extras[{1, 2}] = Block("UndeadBlocker");
    w.BuildLevel(level);
    EXPECT_EQ(w.React<Contents::LavaChipReaction>(), ReactionResult::Complete);
    EXPECT_EQ(ExtraChipsWorld::Live("LavaChip"), 3);
}

// The ices lie in opposite corners, so breaking the one at (3, 2) leaves the ice at (0, 0) as the
// sole source of the later spread.
TEST(ExtraReactionsTest, IceSpreadsOverOneChipAfterAMoveThatBrokeNone) {
    ExtraChipsWorld w;
    BlockerLevel level{{"RGBY", "GBYR", "BYRG"}};
    level.extras[{0, 0}] = Block("Ice");
    level.extras[{3, 2}] = Block("Ice");
    w.BuildLevel(level);
    w.DirectHit(3, 2);  // One ice breaks during this move.
    EXPECT_EQ(w.React<Contents::IceReaction>(), ReactionResult::Complete);
    EXPECT_EQ(ExtraChipsWorld::Live("Ice"), 1) << "no ice spreads after a move that broke some";
    // The second run stands for the next move: the broken ice was accounted for by the first run
    // and no longer holds the spread back.
    EXPECT_EQ(w.React<Contents::IceReaction>(), ReactionResult::Gravity);
    EXPECT_EQ(ExtraChipsWorld::Live("Ice"), 2);
    // Which neighbour freezes is not fixed, so either of the two cells that share a side with (0,
    // 0) will do.
    const bool beside = dynamic_cast<Contents::Ice*>(w.At(1, 0)->GetBlock()) ||
                        dynamic_cast<Contents::Ice*>(w.At(0, 1)->GetBlock());
    EXPECT_TRUE(beside) << w.Picture();
    EXPECT_NE(w.At(1, 0)->chip(), nullptr) << "the chip stays under the new ice";
    EXPECT_NE(w.At(0, 1)->chip(), nullptr);
}

// A loop of four river cells (0, 0) -> (1, 0) -> (1, 1) -> (0, 1) -> (0, 0).
BlockerLevel RiverLoop() {
    // Rows are given from the top, so "BYR" is y = 0 and the loop takes the lower left four cells.
    // The level is returned by value, which lets a test spoil or extend its own copy before
    // building it.
    BlockerLevel level{{"RGB", "GBY", "BYR"}};
    level.extras[{0, 0}] = RiverOf(Kit::Side::Right, true);  // With a boat.
    level.extras[{1, 0}] = RiverOf(Kit::Side::Top);
    level.extras[{1, 1}] = RiverOf(Kit::Side::Left);
    level.extras[{0, 1}] = RiverOf(Kit::Side::Bottom);
    return level;
}

// Notes the chips in loop order, runs the river once and expects each chip at the next index. The
// boat must make the same step, both in the river that holds it and in its parent object.
TEST(ExtraReactionsTest, AFullRiverLoopCarriesEveryChipAndItsBoatOneCellAlong) {
    ExtraChipsWorld w;
    w.BuildLevel(RiverLoop());
    const std::vector<int2> loop{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<Field::IChip*> before;
    for (int2 cell : loop) before.push_back(w.At(cell.x, cell.y)->chip());
    auto* start = w.ModifierAt<Contents::River>(0, 0);
    // Taken before the move, because afterwards the starting cell's river no longer holds the boat
    // and the next one does.
    Engine::GameObject* boat = start->boat.get();
    ASSERT_NE(boat, nullptr) << "the level's \"boat\" puts one on the cell";
    EXPECT_EQ(boat->parent(), start->slot->gameObject());
    EXPECT_EQ(w.ModifierAt<Contents::River>(1, 0)->boat.get(), nullptr);
    EXPECT_EQ(w.React<Contents::RiverReaction>(), ReactionResult::Gravity);
    for (size_t i = 0; i < loop.size(); ++i) {
        // The remainder wraps the last cell to the first: for i = 3 it is (3 + 1) % 4 = 0, so the
        // chip of (0, 1) is looked for at (0, 0).
        const int2 next = loop[(i + 1) % loop.size()];
        EXPECT_EQ(w.At(next.x, next.y)->chip(), before[i]) << "the chip of " << loop[i];
        // Checks the link from chip to slot as well as from slot to chip; a move that updated just
        // one side would leave the field inconsistent.
        EXPECT_EQ(before[i]->slot.get(), w.At(next.x, next.y));
    }
    EXPECT_EQ(w.ModifierAt<Contents::River>(1, 0)->boat.get(), boat);
    EXPECT_EQ(start->boat.get(), nullptr);
    EXPECT_EQ(boat->parent(), w.At(1, 0)->gameObject());
    EXPECT_EQ(w.At(2, 0)->chip()->slot.get(), w.At(2, 0)) << "cells off the river keep their chips";
}

// A loop moves as a whole or not at all, since each chip needs the next cell to be given up. One
// cell is spoiled in two ways, and the field's picture must read the same before and after.
TEST(ExtraReactionsTest, ARiverLoopWithABlockOrAnEmptyCellDoesNotMove) {
    for (const std::string& spoil : {Block("Ice"), std::string("empty")}) {
        ExtraChipsWorld w;
        BlockerLevel level = RiverLoop();
        if (spoil == "empty") {
            // Row 1 from the top of three rows is y = 1, so this empties the same cell (1, 1) that
            // the other case freezes.
            level.rows[1][1] = '.';
        } else {
            // Appended, not assigned, so the cell keeps its river and the loop stays complete
            // apart from the block.
            level.extras[{1, 1}] += spoil;
        }
        w.BuildLevel(level);
        const std::string picture = w.Picture();
        EXPECT_EQ(w.React<Contents::RiverReaction>(), ReactionResult::Complete) << spoil;
        EXPECT_EQ(w.Picture(), picture) << spoil;
    }
}

// The side river points at (1, 0), a cell that the loop already fills from (0, 0). Moving its chip
// too would put two chips on one cell, so it has to stay.
TEST(ExtraReactionsTest, ARiverLeadingIntoALoopLeavesItsOwnChipWhereItIs) {
    ExtraChipsWorld w;
    BlockerLevel level = RiverLoop();
    level.extras[{2, 0}] = RiverOf(Kit::Side::Left);  // Flows into the loop at (1, 0).
    w.BuildLevel(level);
    Field::IChip* outside = w.At(2, 0)->chip();
    Field::IChip* last = w.At(0, 0)->chip();
    EXPECT_EQ(w.React<Contents::RiverReaction>(), ReactionResult::Gravity);
    EXPECT_EQ(w.At(2, 0)->chip(), outside);
    EXPECT_EQ(w.At(1, 0)->chip(), last) << "one chip per cell";
}

// Drowning removes chips by another path than a hit: the score stays the same and the destroyed
// event is not raised, so a goal that listens to it would not count them.
TEST(ExtraReactionsTest, WaterDrownsChipsWithoutPointsOrGoalsButNotUnderABlock) {
    ExtraChipsWorld w;
    BlockerLevel level{{"RGB", "GBY", "BYR"}};
    level.goals = "<goal type=\"CollectSimpleChip\"><param name=\"count\" value=\"5\"/></goal>";
    level.extras[{0, 0}] = kWater;
    level.extras[{1, 0}] = kWater;
    // Water with ice over it: the block shields the chip, which is why this cell keeps its chip
    // while its two neighbours lose theirs.
    level.extras[{2, 0}] = kWater + Block("Ice");
    w.BuildLevel(level);
    int destroyed = 0;
    Engine::ScopedConnection counting =
        Level::Project::onSlotContentDestroyed().Connect([&](Field::ISlotContent*) { ++destroyed; });
    const int score = w.session->score;
    EXPECT_EQ(w.React<Contents::WaterReaction>(), ReactionResult::Gravity);
    EXPECT_EQ(w.At(0, 0)->chip(), nullptr);
    EXPECT_EQ(w.At(1, 0)->chip(), nullptr);
    EXPECT_NE(w.At(2, 0)->chip(), nullptr) << "the ice keeps its chip";
    EXPECT_EQ(w.session->score, score);
    EXPECT_EQ(destroyed, 0);
    EXPECT_NE(w.ModifierAt<Contents::Water>(0, 0), nullptr) << "the water stays";
}

// The first run takes the counters from 2 and 5 to 1 and 4 and leaves the 9 moves alone. The
// second brings the first counter to 0, which explodes that dynamite and takes the moves from 9 to
// 0.
TEST(ExtraReactionsTest, DynamiteCountsDownEachMoveAndAtZeroSpendsEveryMoveLeft) {
    ExtraChipsWorld w;
    BlockerLevel level{{"R.B", "G.Y", "BYR"}};
    level.moves = 9;
    level.extras[{1, 2}] = DynamiteOf(0, 2);
    level.extras[{1, 1}] = DynamiteOf(1, 5);
    w.BuildLevel(level);
    auto* soon = w.ChipAt<Contents::Dynamite>(1, 2);
    auto* later = w.ChipAt<Contents::Dynamite>(1, 1);
    EXPECT_EQ(w.React<Contents::DynamiteReaction>(), ReactionResult::Complete);
    EXPECT_EQ(soon->shownCounter, 1);
    EXPECT_EQ(later->shownCounter, 4);
    EXPECT_EQ(w.session->GetMovesCount(), 9);
    EXPECT_FALSE(soon->exploded);
    EXPECT_EQ(w.React<Contents::DynamiteReaction>(), ReactionResult::Gravity);
    EXPECT_EQ(soon->shownCounter, 0);
    EXPECT_TRUE(soon->exploded);
    EXPECT_FALSE(later->exploded);
    EXPECT_EQ(w.session->GetMovesCount(), 0);
    // The same object is still in its cell: exploding here ends the moves, it does not remove the
    // chip.
    EXPECT_EQ(w.At(1, 2)->chip(), soon) << "the dynamite stays on the field";
}

// Two ingredients start on holders and a third lies one cell above an empty holder, so the goal's
// target goes from 3 to 1 in the first run and below 1 in the last.
TEST(ExtraReactionsTest, IngredientsOnHoldersAreCollectedOnceEach) {
    ExtraChipsWorld w;
    BlockerLevel level{{"RGB", "G.Y", "...", "B.R"}};
    level.goals =
        "<goal type=\"IngredientsGoal\"><param name=\"target\" value=\"3\"/>"
        "<param name=\"active\" value=\"2\"/></goal>";
    level.extras[{0, 1}] = ChipOf("IngredientChip") + kHolder;
    level.extras[{2, 1}] = ChipOf("IngredientChip") + kHolder;
    level.extras[{1, 1}] = kHolder;
    level.extras[{1, 2}] = ChipOf("IngredientChip");  // Not on a holder yet.
    w.BuildLevel(level);
    // Any value but 0 would serve here; it lets the check below see that the reaction resets the
    // date.
    Contents::IngredientChip::lastDestroyDate() = 5;
    EXPECT_EQ(w.React<Contents::IngredientReaction>(), ReactionResult::GravityAndRepeate);
    EXPECT_EQ(Contents::IngredientChip::lastDestroyDate(), 0) << "reset by each run";
    // The removal takes some frames, and chips still being destroyed are not counted as live, so
    // the field has to settle before the goal is judged.
    ASSERT_TRUE(w.RunUntilCalm());
    EXPECT_EQ(ExtraChipsWorld::Live("IngredientChip"), 1);
    EXPECT_EQ(Session::IngredientsGoal::targetCount(), 1);
    EXPECT_EQ(w.React<Contents::IngredientReaction>(), ReactionResult::Complete) << "none on a holder now";
    EXPECT_EQ(Session::IngredientsGoal::targetCount(), 1) << "each is collected once";

    // The third falls onto the middle holder and is collected by the next run.
    w.At(1, 1)->SetChip(w.At(1, 2)->chip());
    // The chip was placed on the holder by hand, as gravity is not run in this test. The reaction
    // again asks for gravity and a repeat because it collected something.
    EXPECT_EQ(w.React<Contents::IngredientReaction>(), ReactionResult::GravityAndRepeate);
    ASSERT_TRUE(w.RunUntilCalm());
    EXPECT_TRUE(Session::IngredientsGoal::targetCount() < 1);
}

// Tries the condition three times: with one ingredient on the field and none just collected, with
// one collected at the current match date, and with as many on the field as the goal's "active" of
// 2.
TEST(ExtraReactionsTest, GeneratorsMakeIngredientsOnlyWhileTheGoalNeedsThemAndFewAreOnTheField) {
    ExtraChipsWorld w;
    BlockerLevel level{{"RGB", "GBY", ".YR"}};
    level.goals =
        "<goal type=\"IngredientsGoal\"><param name=\"target\" value=\"3\"/>"
        "<param name=\"active\" value=\"2\"/></goal>";
    level.extras[{0, 0}] = ChipOf("IngredientChip");
    w.BuildLevel(level);
    auto* prototype = Kit::Content::GetPrototype<Contents::IngredientChip>("IngredientChip");
    ASSERT_NE(prototype, nullptr);
    w.session->matchDate = 4;
    int made = 0;
    // Each true counts as 1. A chance of 0.6 gives about 120 of 200 draws, and the bounds of 80
    // and 160 are wide enough that chance alone hardly ever crosses them.
    for (int i = 0; i < 200; ++i) made += prototype->GenerationCondition();
    EXPECT_GT(made, 80) << "about 0.6 of the draws";
    EXPECT_LT(made, 160);
    // Equal to the session's match date of 4, which alone blocks the condition here, as there is
    // still one ingredient on the field.
    Contents::IngredientChip::lastDestroyDate() = 4;  // One was collected in this wave.
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(prototype->GenerationCondition());
    // Put back so that the date no longer blocks, leaving the number on the field as the reason
    // for the refusals below.
    Contents::IngredientChip::lastDestroyDate() = 0;
    w.field->Add("IngredientChip", w.At(1, 1), Level::ItemColor::Unknown);  // Two on the field now.
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(prototype->GenerationCondition());
}

TEST(ExtraReactionsTest, AGeneratorCellWithAStoneChanceOfOneMakesOnlyStones) {
    ExtraChipsWorld w;
    BlockerLevel level{{".....", "RRGRB", "GBYGY", "BYRBR"}};
    // The std::string is needed because two string literals cannot be joined with +.
    level.extras[{1, 3}] = "<c name=\"Generator\" type=\"2\">" +
                           std::string("<p name=\"probability_StoneChip\" value=\"1.0\"/></c>");
    for (int x : {0, 2, 3, 4}) level.extras[{x, 3}] = "<c name=\"Generator\" type=\"2\"/>";
    // Started, not just built, because the empty top row has to be filled by the generators. The
    // plain generators beside it show that the chance belongs to its own cell.
    w.StartLevel(level);
    EXPECT_EQ(w.NameAt(1, 3), "StoneChip") << w.Picture();
    for (int x : {0, 2, 3, 4}) EXPECT_EQ(w.NameAt(x, 3), "SimpleChip") << x;
}

// Both runs return Complete, so the counts tell them apart: with one buoy left nothing is added,
// and with none left two appear.
TEST(ExtraReactionsTest, OnAFloodLevelTwoLifeBuoysAppearOnceNoneIsLeft) {
    ExtraChipsWorld w;
    BlockerLevel level{{"RGB.", "GBYR", "BYRG"}};
    level.goals = "<goal type=\"FloodGoal\"><param name=\"count\" value=\"0\"/></goal>";
    level.extras[{3, 2}] = ChipOf("LifeBuoyChip", 1);
    w.BuildLevel(level);
    EXPECT_EQ(w.React<Contents::SodaGoalReaction>(), ReactionResult::Complete);
    EXPECT_EQ(ExtraChipsWorld::Live("LifeBuoyChip"), 1) << "one is left: none added";
    w.DirectHit(3, 2);
    EXPECT_EQ(ExtraChipsWorld::Live("LifeBuoyChip"), 0);
    const double start = w.world.clock().time();
    EXPECT_EQ(w.React<Contents::SodaGoalReaction>(), ReactionResult::Complete);
    EXPECT_EQ(ExtraChipsWorld::Live("LifeBuoyChip"), 2);
    // Two waits of 0.2 seconds make 0.4; the small tolerance absorbs rounding in the summed clock.
    EXPECT_GE(w.world.clock().time() - start, 0.4 - 1e-6) << "0.2 seconds after each";
    // Twelve cells less the buoy's give 11 plain chips, and 11 - 2 = 9. Had a buoy gone into the
    // cell emptied at (3, 2), more would be left.
    EXPECT_EQ(ExtraChipsWorld::Live("SimpleChip"), 9) << "each took an ordinary chip's place";
}

TEST(ExtraReactionsTest, LavaMixedWithABombHitsItsNeighboursAndSendsThreeToEightStrikes) {
    // The strikes are random, so several seeds are played and the bounds must hold for each of
    // them.
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        ExtraChipsWorld w(seed);
        BlockerLevel level{{"RGBYR.", "GBYRGB", "BY..YR", "RGBYRG", "GBYRGB"}};
        level.extras[{2, 2}] = ChipOf("LavaChip");
        level.extras[{3, 2}] = ChipOf("SimpleBomb", 0);
        level.extras[{0, 0}] = Block("Ice");
        level.extras[{5, 4}] = ChipOf("LavaChip");
        w.BuildLevel(level);
        auto* lava = w.ChipAt<Contents::LavaChip>(2, 2);
        Field::IChip* bomb = w.At(3, 2)->chip();
        ASSERT_TRUE(lava && bomb);
        // Weak references to the original chips: a strike may put new lava in a neighbour's cell,
        // so looking at the cells would not show that the old chip is gone.
        std::vector<Engine::WeakRef<Field::IChip>> neighbours;
        for (Kit::Side side : Kit::Utils::allSides)
            if (Field::Slot* s = Field::Slot::HasSlot(int2{2, 2} + side); s && s->chip() && s->chip() != bomb)
                neighbours.emplace_back(s->chip());
        // Eight cells surround (2, 2), and the bomb at (3, 2) is left out, which makes 7.
        ASSERT_EQ(neighbours.size(), 7u);
        // Moves the match date on before the hits, as DirectHit does, so the mix counts as a new
        // wave.
        w.session->matchDate += 1;
        w.RunToEnd(lava->Mixing(bomb));
        ASSERT_TRUE(w.RunUntilCalm(20));
        for (auto& chip : neighbours)
            EXPECT_EQ(chip.get(), nullptr) << "every neighbour was hit; seed " << seed;
        int made = 0;
        // The two cells that held lava from the start are left out, so just the chips turned by
        // strikes are counted.
        for (Field::Slot* s : Field::Slot::all())
            if (s->position != int2{2, 2} && s->position != int2{5, 4})
                made += w.NameAt(s->x(), s->y()) == "LavaChip";
        EXPECT_GE(made, 3) << seed;
        EXPECT_LE(made, 8) << seed;
        EXPECT_NE(w.NameAt(0, 0), "LavaChip") << "never under a block";
        EXPECT_NE(w.NameAt(3, 2), "LavaChip") << "not the partner's cell";
    }
}

// Sending depends on the rule's mode: twenty frames of waiting change nothing, and after the
// switch to Gravity the chip arrives within three frames.
TEST(ExtraReactionsTest, ATeleportSendsASettledChipToItsEmptyDestinationWhileChipsFall) {
    ExtraChipsWorld w;
    BlockerLevel level{{"RGB", "GBY", "BY."}};
    level.extras[{0, 0}] = TeleportTo({2, 0});
    w.BuildLevel(level);
    auto* teleport = w.ModifierAt<Contents::Teleport>(0, 0);
    ASSERT_NE(teleport, nullptr);
    ASSERT_NE(teleport->exit.get(), nullptr);
    EXPECT_EQ(teleport->exit->parent(), w.At(2, 0)->gameObject()) << "the exit shows on the destination";
    Field::IChip* chip = w.At(0, 0)->chip();
    w.world.RunFrames(20);
    EXPECT_EQ(w.At(2, 0)->chip(), nullptr) << "idle while the rule waits for the player";
    w.rule->mode.Set(Rules::PlayingMode::Gravity);
    w.world.RunFrames(3);
    EXPECT_EQ(w.At(2, 0)->chip(), chip);
    // The chip must know its new slot too, or later moves would still take it to be at (0, 0).
    EXPECT_EQ(chip->slot.get(), w.At(2, 0));
}

// The target (2, 0) is the blank at the end of the bottom row, where no slot exists, so the
// modifier is already gone when the level is built.
TEST(ExtraReactionsTest, ATeleportWithoutADestinationCellRemovesItself) {
    ExtraChipsWorld w;
    BlockerLevel level{{"RGB", "GBY", "BY "}};
    level.extras[{0, 0}] = TeleportTo({2, 0});  // A hole.
    w.BuildLevel(level);
    EXPECT_EQ(w.ModifierAt<Contents::Teleport>(0, 0), nullptr);
    EXPECT_EQ(Kit::ILiveContent::Count<Contents::Teleport>(), 0);
}

}  // namespace
}  // namespace Kestrov::ContentsTests

namespace Kestrov::ContentsTests {
namespace {

// Plays the mix through a real drag and the swap rule, where the test with the seeds calls Mixing
// directly. The rule is told which pair of chips mixes and under which mix name.
TEST(ExtraReactionsTest, DraggingLavaOntoABombMixesThemAndSpreadsLavaOverTheField) {
    ExtraChipsWorld w;
    w.Start(RuleTests::PictureLevel({"RGBYRG", "GBYRGB", "BYRGBY", "YRGBYR", "RGBYRG", "GBYRGB"}),
            [](Session::SessionInfo&, Rules::MatchThreeSwapRule& rule) {
                rule.bombMixes = {{{"LavaChip", "SimpleBomb"}, "IMixableChipMix"}};
            });
    w.field->Add("LavaChip", Field::Slot::HasSlot({2, 2}), Level::ItemColor::Unknown);
    w.field->Add("SimpleBomb", Field::Slot::HasSlot({3, 2}), Level::ItemColor::Red);
    // The most lava chips on the field at once while the move runs.
    int most = 0;
    const int moves = w.session->GetMovesCount();
    // One step right from (2, 2) is (3, 2), the bomb's cell.
    w.Drag({2, 2}, Kit::Side::Right);
    ASSERT_TRUE(w.world.RunUntil(
        [&] {
            // Taken on each check, because lava made by the strikes may break again before the
            // move ends and a count at the end could miss it.
            most = std::max(most, ExtraChipsWorld::Live("LavaChip"));
            // Waiting alone is not enough, as the rule may still be waiting before the drag takes
            // effect; the spent move shows that the mix has really run.
            return w.rule->GetMode() == Rules::PlayingMode::Wait && w.session->GetMovesCount() < moves;
        },
        60))
        << w.Picture();
    EXPECT_EQ(w.session->GetMovesCount(), moves - 1) << "the mix spends the move";
    EXPECT_GE(most, 3) << "the strikes turned chips into lava";
}

}  // namespace
}  // namespace Kestrov::ContentsTests

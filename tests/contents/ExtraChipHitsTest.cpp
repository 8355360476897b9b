// Each special chip under a direct hit (as a blast deals it), next to a match and next to a blasted
// chip: the points of the hit and whether the chip is gone.

#include <gtest/gtest.h>

#include "ExtraChipsWorld.h"
#include "contents/Dynamite.h"
#include "contents/IngredientChip.h"
#include "contents/LavaChip.h"
#include "contents/LifeBuoyChip.h"
#include "contents/Pearl.h"
#include "contents/StoneChip.h"
#include "engine/TextLabel.h"
#include "level/ItemColorUtils.h"
#include "level/Project.h"

namespace Kestrov::ContentsTests {
namespace {

using Kit::int2;

// Picks how the test strikes: Direct hits the special chip's own cell, MatchBeside resolves the
// red line above it, and BlastBeside deals a bomb hit to the chip above, so the special chip feels
// it just as a neighbour.
enum class Blow { Direct, MatchBeside, BlastBeside };

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct ExtraChipHitCase {
    const char* name;
    std::string chip;    // What lies on the empty cell (1, 1).
    std::string holder;  // A modifier on (1, 1) besides it.
    Blow blow;
    int points;  // Of the direct hit (not checked for the blows beside it).
    bool gone;
};

class ExtraChipHits : public ::testing::TestWithParam<ExtraChipHitCase> {};

// Builds one level per case, strikes once and then judges the chip in two ways: by a weak
// reference to that very object, and by counting the live chips of its prototype.
TEST_P(ExtraChipHits, BreakOnlyWhereTheyShould) {
    const ExtraChipHitCase& c = GetParam();
    ExtraChipsWorld w;
    // A red line over (1, 1): (0, 2) (1, 2) (2, 2).
    BlockerLevel level{{"RRRG", "G.BY", "BYGB"}};
    // Both elements go on the same cell; an empty holder string adds nothing.
    level.extras[{1, 1}] = c.chip + c.holder;
    w.BuildLevel(level);
    Field::IChip* chip = w.At(1, 1)->chip();
    ASSERT_NE(chip, nullptr) << c.name;
    // Copied before the blow, since the chip may be destroyed by it and could not be asked for its
    // name afterwards.
    const std::string name = chip->gameObject()->name();
    // Reads null once the chip is destroyed, so the check after the blow does not touch the raw
    // pointer.
    Engine::WeakRef<Field::IChip> alive(chip);
    switch (c.blow) {
        case Blow::Direct:
            EXPECT_EQ(w.DirectHit(1, 1), c.points) << c.name;
            break;
        case Blow::MatchBeside:
            w.MatchAll();
            break;
        case Blow::BlastBeside:
            // Uses the default reason, a bomb explosion, on the middle chip of the red line; the
            // result is dropped because it belongs to that chip.
            w.DirectHit(1, 2);
            break;
    }
    EXPECT_EQ(alive.get() == nullptr, c.gone) << c.name;
    EXPECT_EQ(ExtraChipsWorld::Live(name), c.gone ? 0 : 1) << c.name;
    // The left end of the red line is emptied by the match alone. A blast at (1, 2) must not reach
    // it, which shows that the blow was the intended one.
    EXPECT_EQ(w.At(0, 2)->chip() == nullptr, c.blow == Blow::MatchBeside) << c.name;
}

const std::string kHolderCell = "<c name=\"IngredientHolder\" type=\"2\"/>";

// Stone and lava break beside a match but not beside a blast, and an ingredient gives way to a hit
// just on a holder. Colour 2 keeps the life buoy and the dynamite from counting as red, which is
// 0, so the match stays beside them.
INSTANTIATE_TEST_SUITE_P(
    EveryExtraChip, ExtraChipHits,
    ::testing::Values(
        ExtraChipHitCase{"StoneDirect", ChipOf("StoneChip"), "", Blow::Direct, 1, true},
        ExtraChipHitCase{"StoneBesideAMatch", ChipOf("StoneChip"), "", Blow::MatchBeside, 0, true},
        ExtraChipHitCase{"StoneBesideABlast", ChipOf("StoneChip"), "", Blow::BlastBeside, 0, false},
        ExtraChipHitCase{"LavaDirect", ChipOf("LavaChip"), "", Blow::Direct, 1, true},
        ExtraChipHitCase{"LavaBesideAMatch", ChipOf("LavaChip"), "", Blow::MatchBeside, 0, true},
        ExtraChipHitCase{"LavaBesideABlast", ChipOf("LavaChip"), "", Blow::BlastBeside, 0, false},
        ExtraChipHitCase{"LifeBuoyDirect", ChipOf("LifeBuoyChip", 2), "", Blow::Direct, 1, true},
        ExtraChipHitCase{"LifeBuoyBesideAMatch", ChipOf("LifeBuoyChip", 2), "", Blow::MatchBeside, 0, false},
        ExtraChipHitCase{"PearlDirect", ChipOf("Pearl"), "", Blow::Direct, 1, true},
        ExtraChipHitCase{"IngredientDirectOffAHolder", ChipOf("IngredientChip"), "", Blow::Direct, 0, false},
        ExtraChipHitCase{"IngredientDirectOnAHolder", ChipOf("IngredientChip"), kHolderCell, Blow::Direct, 1, true},
        ExtraChipHitCase{"IngredientBesideAMatch", ChipOf("IngredientChip"), "", Blow::MatchBeside, 0, false},
        ExtraChipHitCase{"DynamiteWithSevenMovesDirect", DynamiteOf(2, 7), "", Blow::Direct, 1, true},
        ExtraChipHitCase{"DynamiteBesideAMatch", DynamiteOf(2, 7), "", Blow::MatchBeside, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The first level shows that one match can break two stones through different chips of its line.
// The second sets two stones side by side and breaks one of them.
TEST(ExtraChipHitsTest, TwoStonesBesideOneMatchedChipBothBreakButAStoneDoesNotBreakAStone) {
    ExtraChipsWorld w;
    // The red line is (0, 2) (1, 2) (2, 2): the stone at (1, 1) touches (1, 2), the one at (3, 2)
    // touches (2, 2).
    BlockerLevel level{{"RRR.", "G.BY", "BYGB"}};
    level.extras[{1, 1}] = ChipOf("StoneChip");
    level.extras[{3, 2}] = ChipOf("StoneChip");
    w.BuildLevel(level);
    w.MatchAll();
    EXPECT_EQ(ExtraChipsWorld::Live("StoneChip"), 0);

    ExtraChipsWorld other;
    BlockerLevel stones{{"RGBY", "G..Y", "BYGB"}};
    stones.extras[{1, 1}] = ChipOf("StoneChip");
    stones.extras[{2, 1}] = ChipOf("StoneChip");
    other.BuildLevel(stones);
    // The reason is given as Matching because a blast spares a neighbouring stone anyway, and the
    // default reason would prove nothing here. The stone at (2, 1) breaks and the one at (1, 1)
    // stays, so one is left.
    other.DirectHit(2, 1, Field::HitReason::Matching);
    EXPECT_EQ(ExtraChipsWorld::Live("StoneChip"), 1) << "a stone broken beside it does not break a stone";
}

TEST(ExtraChipHitsTest, ADynamiteOfTheLinesColourIsMatchedAndDestroyedAtOnce) {
    ExtraChipsWorld w;
    BlockerLevel level{{"R.RG", "GYBY", "BYGB"}};
    // Colour 0 is red, so the dynamite fills the gap in "R.RG" and makes a line of three.
    level.extras[{1, 2}] = DynamiteOf(0, 7);
    w.BuildLevel(level);
    const int before = w.session->score;
    w.MatchAll();
    EXPECT_EQ(ExtraChipsWorld::Live("Dynamite"), 0);
    // A lower bound, as the two plain red chips of the line may score as well.
    EXPECT_GE(w.session->score - before, 1) << "its own point";
}

// Sets counters of 3 and 4 side by side, the two values around the limit: 3 warns and 4 does not.
TEST(ExtraChipHitsTest, TheDynamiteCounterShowsItsMovesAndWarnsBelowFour) {
    ExtraChipsWorld w;
    BlockerLevel level{{"R.GY", "G.BY", "BYGB"}};
    level.extras[{1, 2}] = DynamiteOf(0, 3);
    level.extras[{1, 1}] = DynamiteOf(1, 4);
    w.BuildLevel(level);
    auto* three = w.ChipAt<Contents::Dynamite>(1, 2);
    auto* four = w.ChipAt<Contents::Dynamite>(1, 1);
    ASSERT_TRUE(three && four);
    EXPECT_EQ(three->shownCounter, 3);
    EXPECT_TRUE(three->warningShown);
    EXPECT_FALSE(four->warningShown);
    const auto* label = four->gameObject()->FindChild("Counter")->GetComponent<Engine::TextLabel>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "4");
    // The "Warning" child exists on both chips and is switched on or off, so its active state is
    // what has to be checked.
    EXPECT_TRUE(three->gameObject()->FindChild("Warning")->activeSelf());
    EXPECT_FALSE(four->gameObject()->FindChild("Warning")->activeSelf());
}

TEST(ExtraChipHitsTest, ChipsAddedDuringPlayTakeASessionColourAndADrawnCountdown) {
    ExtraChipsWorld w;
    w.BuildLevel({{"RGB", "GBY", "BYR"}});
    // The colour and the countdown are drawn at random, so one chip would prove little. The column
    // i % 3 runs 0, 1, 2, 0 and so on, which means later rounds add to cells that are already
    // taken.
    for (int i = 0; i < 20; ++i) {
        auto* dynamite = dynamic_cast<Contents::Dynamite*>(
            w.field->Add("Dynamite", w.At(i % 3, 0), Level::ItemColor::Unknown));
        ASSERT_NE(dynamite, nullptr);
        // Both ends of the drawn range, 5 and 10, are allowed.
        EXPECT_GE(dynamite->layer(), 5);
        EXPECT_LE(dynamite->layer(), 10);
        EXPECT_TRUE(Level::ItemColorUtils::IsPhysicalColor(dynamite->color()));
        auto* buoy = dynamic_cast<Contents::LifeBuoyChip*>(
            w.field->Add("LifeBuoyChip", w.At(i % 3, 1), Level::ItemColor::Unknown));
        ASSERT_NE(buoy, nullptr);
        EXPECT_TRUE(Level::ItemColorUtils::IsPhysicalColor(buoy->color()));
    }
}

TEST(ExtraChipHitsTest, APearlFollowsTheChainWhilePressedAndIsUniversalOnceReleased) {
    ExtraChipsWorld w;
    BlockerLevel level{{"RGB", "G.Y", "BYR"}};
    level.extras[{1, 1}] = ChipOf("Pearl", 4);
    w.BuildLevel(level);
    auto* pearl = w.ChipAt<Contents::Pearl>(1, 1);
    ASSERT_NE(pearl, nullptr);
    EXPECT_EQ(pearl->color(), Level::ItemColor::Purple) << "the cell's colour, the prototype giving none";
    Level::ItemColor chain = Level::ItemColor::Red;
    // The lambda holds chain by reference, so assigning to chain changes what the pearl is told at
    // the next stack event; the assignment alone recolours nothing.
    Contents::Pearl::stackColorSource() = [&chain] { return std::optional<Level::ItemColor>(chain); };
    // Pressing makes the pearl follow the chain. The event is then raised by hand, as no real
    // chain is being drawn here.
    pearl->OnPress();
    Level::Project::onStackCountChanged().Invoke();
    EXPECT_EQ(pearl->color(), Level::ItemColor::Red);
    chain = Level::ItemColor::Blue;
    Level::Project::onStackCountChanged().Invoke();
    EXPECT_EQ(pearl->color(), Level::ItemColor::Blue);
    pearl->OnUnpress();
    EXPECT_EQ(pearl->color(), Level::ItemColor::Universal);
    chain = Level::ItemColor::Green;
    Level::Project::onStackCountChanged().Invoke();
    EXPECT_EQ(pearl->color(), Level::ItemColor::Universal) << "released, it no longer listens";
    // The source is shared by all pearls and outlives this test, while its lambda refers to a
    // local variable, so it has to be cleared before that variable goes.
    Contents::Pearl::stackColorSource() = nullptr;
}

}  // namespace
}  // namespace Kestrov::ContentsTests

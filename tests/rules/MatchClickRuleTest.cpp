/*
 * Checks the tap rule from its parts up to whole turns. The first tests run the group search and
 * the bomb shapes on small picture fields, then TapNow tries single taps on a built level, whose
 * mode a test sets back to Wait by hand before tapping again. The later ones start a session with
 * StartClick, tap through the pointer and compare the modes the rule announces. The log of mixes
 * and the list of interactive slots are reached through static calls, so they are shared state and
 * not part of one world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "field/IColored.h"
#include "rules/ClickTestWorld.h"

using namespace Kestrov;
using namespace Kestrov::RuleTests;
using Kit::int2;
using Level::ItemColor;
using Rules::MatchClickRule;
using Rules::PlayingMode;
using Combination = Rules::MatchClickRule::Combination;

// Pictures are drawn top row first; cell (x, y) counts y from the bottom row.

namespace {

// One row of the group table: a picture, the tapped cell and the size of the group expected there,
// with optional changes made to the field after it is built.
struct GroupCase {
    const char* name;
    std::vector<std::string> rows;
    int2 tapped;
    size_t expected;
    std::string extensions = "";
    std::optional<int2> block = std::nullopt;      // A TestBlock is put over the chip there.
    std::optional<int2> universal = std::nullopt;  // The chip there is painted universal.
};

class ClickGroups : public testing::TestWithParam<GroupCase> {};

// Beyond the size, the group must begin with the tapped slot and hold no slot twice, which a flood
// fill without a visited check would break on a ring or a square.
TEST_P(ClickGroups, TheGroupOfATappedChipIsItsStraightlyTouchingKin) {
    const GroupCase& c = GetParam();
    ClickTestWorld t;
    t.BuildClick(ClickLevel(c.rows, 20, "", false, c.extensions));
    if (c.block) {
        ASSERT_NE(t.field->Add("TestBlock", Field::Slot::HasSlot(*c.block), ItemColor::Unknown), nullptr);
    }
    // Painted once the chip exists, since this changes the chip itself and not the level's
    // picture.
    if (c.universal) t.ContentAt(c.universal->x, c.universal->y)->colored()->SetColor(ItemColor::Universal);
    MatchClickRule::Group group;
    MatchClickRule::Matcher(group, Field::Slot::HasSlot(c.tapped));
    const auto cells = t.Cells(group);
    EXPECT_EQ(cells.size(), c.expected) << t.Picture();
    if (!cells.empty()) {
        EXPECT_EQ(cells.front(), c.tapped) << "the search starts at the tapped slot";
    }
    for (size_t i = 0; i < cells.size(); ++i)
        EXPECT_EQ(std::count(cells.begin(), cells.end(), cells[i]), 1) << "a slot is listed once";
}

// In "RUB" the red takes the universal chip, and the search then goes on with that chip's own
// colour, which also matches the blue, so the group has 3 slots. The chain rule differs here: a
// chain keeps Red and refuses the blue. A block stands in for the chip beneath it, so it cuts the
// row, and a tap on it gives an empty group.
INSTANTIATE_TEST_SUITE_P(
    Table, ClickGroups,
    testing::Values(
        GroupCase{"LoneChipWithDiagonalKin", {"RG", "GR"}, {0, 1}, 1},
        GroupCase{"TwoSideBySide", {"RRG"}, {1, 0}, 2},
        GroupCase{"AnLOfFour", {"RGB", "RGB", "RRG"}, {0, 2}, 4},
        GroupCase{"AWholeRingAroundAnOtherColour", {"RRR", "RGR", "RRR"}, {0, 0}, 8},
        GroupCase{"AHoleCutsTheRow", {"RR R"}, {0, 0}, 2},
        GroupCase{"AWallCutsTheColumn", {"R", "R", "R"}, {0, 2}, 1, Walls({{{0, 2}, "h"}})},
        GroupCase{"AWallBetweenColumns", {"RR"}, {0, 0}, 1, Walls({{{1, 0}, "v"}})},
        GroupCase{"ABlockOverAChipOfTheColour", {"RRR"}, {0, 0}, 1, "", int2{1, 0}},
        GroupCase{"ATapOnABlockFindsNothing", {"RRR"}, {1, 0}, 0, "", int2{1, 0}},
        GroupCase{"AUniversalChipPassesOnItsOwnColour", {"RUB"}, {0, 0}, 3, "", std::nullopt, int2{1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The chain tests have a type of this name as well; the unnamed namespaces keep the two apart.
struct ShapeCase {
    const char* name;
    Combination combination;
    std::vector<int2> cells;
    bool suitable;
};

class ClickShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(ClickShapes, ACombinationSuitsGroupsOfItsSizeExtentsAndPosture) {
    EXPECT_EQ(GetParam().combination.IsSuitable(GetParam().cells), GetParam().suitable);
}

const std::vector<int2> kRowOfFour{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
const std::vector<int2> kSquare{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
const std::vector<int2> kUprightL{{0, 0}, {0, 1}, {0, 2}, {1, 0}};  // 2 wide, 3 high.
const std::vector<int2> kLyingL{{0, 0}, {1, 0}, {2, 0}, {0, 1}};    // 3 wide, 2 high.

// The two L shapes have four cells each and differ only in lying or standing, so they show the
// posture flag at work. With both minimums at 0 the flag is ignored, and a lying row suits a
// recipe marked upright.
INSTANTIATE_TEST_SUITE_P(
    Table, ClickShapes,
    testing::Values(ShapeCase{"DefaultsRefuseARowOfFour", Combination{}, kRowOfFour, false},
                    ShapeCase{"DefaultsTakeASquare", Combination{}, kSquare, true},
                    ShapeCase{"TooFewMembers", Combination{"B", 5, 1, 1, "", false}, kSquare, false},
                    ShapeCase{"UprightTakesAnUprightL", Combination{"B", 4, 1, 0, "", true}, kUprightL, true},
                    ShapeCase{"UprightRefusesALyingL", Combination{"B", 4, 1, 0, "", true}, kLyingL, false},
                    ShapeCase{"LyingTakesALyingL", Combination{"B", 4, 0, 1, "", false}, kLyingL, true},
                    ShapeCase{"EqualMinimumsIgnorePosture", Combination{"B", 4, 0, 0, "", true}, kRowOfFour,
                              true}),
    [](const auto& info) { return std::string(info.param.name); });

// The bombs of the tests' table, first row first.
std::vector<Combination> BombTable() {
    // The order matters, as the first row that suits wins. BombA has equal minimums of 0, so six
    // chips of whatever shape take it before BombB is looked at; BombC wants three chips standing
    // upright.
    return {Combination{"BombA", 6, 0, 0, "HintA", false}, Combination{"BombB", 4, 1, 1, "HintB", false},
            Combination{"BombC", 3, 1, 0, "", true}};
}

struct BombCase {
    const char* name;
    std::vector<std::string> rows;
    int2 tapped;
    std::string bomb;  // Expected at the tapped cell; "" for an empty cell.
    int destroyed;
};

class ClickBombs : public testing::TestWithParam<BombCase> {};

// Covers the whole tap: the group is destroyed, the first suitable bomb is made at the tapped cell
// in the group's colour, and the matching flag is down again at the end.
TEST_P(ClickBombs, AGroupLeavesTheFirstSuitableBombAtTheTappedChip) {
    const BombCase& c = GetParam();
    ClickTestWorld t;
    t.BuildClick(ClickLevel(c.rows));
    t.click->combinations = BombTable();
    // Read before the tap, because the chip that carries the colour is destroyed by it.
    const ItemColor color = t.ContentAt(c.tapped.x, c.tapped.y)->colored()->color();
    int destroyed = 0;
    auto listener =
        Level::Project::onSlotContentDestroyed().Connect([&](Field::ISlotContent*) { ++destroyed; });
    t.TapNow(c.tapped);
    EXPECT_EQ(destroyed, c.destroyed);
    EXPECT_EQ(t.KindAt(c.tapped), c.bomb) << t.Picture();
    // Skips the cases that expect an empty cell or the untouched chip, where there is no bomb to
    // ask.
    if (c.bomb.starts_with("Bomb")) {
        Field::ISlotContent* bomb = t.ContentAt(c.tapped.x, c.tapped.y);
        EXPECT_TRUE(MatchClickRule::IsBomb(bomb));
        EXPECT_EQ(bomb->colored()->color(), color) << "the bomb takes the colour of the group";
        EXPECT_EQ(bomb->birthDate, t.session->matchDate) << "the wave that made the bomb does not hit it";
    }
    EXPECT_FALSE(t.click->matching);
}

// Three reds in a row are destroyed like the column of three, but no recipe suits them, so the
// tapped cell is left empty. The lone green chip is not taken at all and stays where it was.
INSTANTIATE_TEST_SUITE_P(
    Table, ClickBombs,
    testing::Values(BombCase{"SixInARowTakeTheFirstRow", {"RRRRRR", "GBGBGB"}, {2, 1}, "BombA", 6},
                    BombCase{"ASquareTakesTheSecondRow", {"RRG", "RRB"}, {0, 0}, "BombB", 4},
                    BombCase{"AColumnOfThreeTakesTheUprightRow", {"RG", "RB", "RG"}, {0, 1}, "BombC", 3},
                    BombCase{"ARowOfThreeIsNotUpright", {"RRR", "GBG"}, {1, 1}, "", 3},
                    BombCase{"APairMakesNoBomb", {"RRG"}, {0, 0}, "", 2},
                    BombCase{"ALoneChipIsNotTaken", {"RGR"}, {1, 0}, "SimpleChip", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A bomb carries the date of the wave that made it and is spared by that wave. The second tap
// starts a new wave, so the same bomb now goes off, and two taps leave 18 of 20 moves.
TEST(MatchClickRule, ABombMadeByOneTapGoesOffAtTheNext) {
    ClickTestWorld t;
    t.BuildClick(ClickLevel({"RRRR"}));
    t.click->combinations = {Combination{"BombA", 4, 0, 0, "", false}};
    t.TapNow({0, 0});
    ASSERT_EQ(t.KindAt({0, 0}), "BombA") << t.Picture();
    // The first tap leaves the rule in Matching, and a tap outside Wait is refused, so the mode is
    // put back by hand.
    t.click->mode.Set(PlayingMode::Wait);
    t.TapNow({0, 0});
    EXPECT_EQ(t.KindAt({0, 0}), "") << "the bomb was born in the first tap's wave, not in the second's";
    EXPECT_EQ(t.session->GetMovesCount(), 18);
}

// A bomb at the middle of "RGR" / "GBG" with red plain chips left and right of it.
struct BombTapWorld : ClickTestWorld {
    BombTapWorld() {
        BuildClick(ClickLevel({"RGR", "GBG"}));
        // The bomb is red like the chips on both sides. If its tap were handled as a group tap,
        // those two would be destroyed as well, and the tests below would see it.
        field->Add("BombA", Field::Slot::HasSlot(1, 1), ItemColor::Red);
    }
};

// Both chips beside the bomb are plain, and the single listed pair needs a BombB, so no mix may
// start. The tap still costs a move.
TEST(MatchClickRule, ATappedBombWithNoListedNeighbourGoesOffAlone) {
    BombTapWorld t;
    t.click->bombMixes = {Rules::BombMix{{"BombA", "BombB"}, "TestMix"}};
    t.TapNow({1, 1});
    EXPECT_EQ(t.KindAt({1, 1}), "");
    EXPECT_EQ(t.KindAt({0, 1}), "SimpleChip") << "a lone bomb tap is no group tap";
    EXPECT_EQ(t.KindAt({2, 1}), "SimpleChip");
    EXPECT_TRUE(TestMix::log().mixes.empty());
    EXPECT_FALSE(t.click->mixTrick);
    EXPECT_EQ(t.session->GetMovesCount(), 19);
    EXPECT_EQ(t.click->GetMode(), PlayingMode::Matching);
}

// Left and right neighbours both fit the second row, so the result depends on the order in which
// the sides are tried: the right one goes and the left one stays.
TEST(MatchClickRule, ATappedBombMixesWithTheFirstTouchingChipOfTheFirstListedPair) {
    BombTapWorld t;
    // The first row names no neighbour; the second pairs the bomb with the plain chips (either order).
    t.click->bombMixes = {Rules::BombMix{{"BombA", "BombB"}, "Nothing"},
                          Rules::BombMix{{"SimpleChip", "BombA"}, "TestMix"}};
    t.TapNow({1, 1});
    ASSERT_EQ(TestMix::log().mixes.size(), 1u);
    EXPECT_EQ(TestMix::log().mixes[0], std::make_pair(std::string("SimpleChip"), std::string("BombA")))
        << "the partner is given first, the bomb second";
    EXPECT_EQ(t.KindAt({1, 1}), "");
    EXPECT_EQ(t.KindAt({2, 1}), "") << "the partner is the right neighbour, first of the straight sides";
    EXPECT_EQ(t.KindAt({0, 1}), "SimpleChip");
    EXPECT_TRUE(t.click->mixTrick);
    EXPECT_FALSE(t.click->matching);
    EXPECT_EQ(t.session->GetMovesCount(), 19);
}

// The field spent serves twice, for the moves taken from the 20 and for the number of accepted
// taps; the two must agree.
struct MoveCase {
    const char* name;
    int2 tapped;
    int spent;
    PlayingMode mode = PlayingMode::Wait;
    bool onlyOtherCellsInteractive = false;
};

class ClickMoves : public testing::TestWithParam<MoveCase> {};

TEST_P(ClickMoves, ATapSpendsAMoveOnlyWhenItChangesTheField) {
    const MoveCase& c = GetParam();
    BombTapWorld t;  // "RGR" over "GBG" with a bomb in the middle of the top row.
    // Turns the green chip below the top left red into a red one, which gives the field a pair to
    // tap.
    Field::Slot::HasSlot(0, 0)->chip()->colored()->SetColor(ItemColor::Red);  // Red pair at the left.
    t.click->mode.Set(c.mode);
    // Opens just (2, 0), so the pair at the left is there but may not be tapped.
    if (c.onlyOtherCellsInteractive) Field::Slot::interactive() = std::vector<int2>{{2, 0}};
    const std::string before = t.Picture();
    t.TapNow(c.tapped);
    EXPECT_EQ(t.session->GetMovesCount(), 20 - c.spent);
    EXPECT_EQ(t.click->acceptedTaps, c.spent);
    // A refused tap must leave the picture exactly as it was, not merely keep the move count.
    if (c.spent == 0) {
        EXPECT_EQ(t.Picture(), before);
    }
    // The list outlives this world, so it is cleared for the tests that follow.
    Field::Slot::interactive().reset();
}

INSTANTIATE_TEST_SUITE_P(Table, ClickMoves,
                         testing::Values(MoveCase{"ALoneChip", {1, 0}, 0}, MoveCase{"APair", {0, 0}, 1},
                                         MoveCase{"ABomb", {1, 1}, 1},
                                         MoveCase{"APairOutsideWait", {0, 0}, 0, PlayingMode::Gravity},
                                         MoveCase{
                                             "APairThatIsNotInteractive", {0, 0}, 0, PlayingMode::Wait, true},
                                         MoveCase{"NoCell", {5, 5}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The groups are the two reds at the top, three greens in an L and two blues at the left. The red
// at (1, 0) and the yellow touch no kin and are left out, which gives sizes 2, 2 and 3.
TEST(MatchClickRule, FindMovesListsEachGroupOfTwoOrMoreOnce) {
    ClickTestWorld t;
    t.BuildClick(ClickLevel({"RRG", "BGG", "BRY"}));
    const auto groups = t.click->FindMoves();
    ASSERT_EQ(groups.size(), 3u);
    std::vector<size_t> sizes;
    std::vector<Field::Slot*> seen;
    for (const auto& group : groups) {
        sizes.push_back(group.size());
        for (Field::Slot* slot : group) {
            EXPECT_EQ(std::count(seen.begin(), seen.end(), slot), 0) << "a slot in two groups";
            seen.push_back(slot);
        }
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<size_t>{2, 2, 3}));
}

// The compact group search gives exactly the groups of Matcher run on the slots, in the same order
// and with their slots in the same order, on random fields of few colours with holes, empty slots
// and universal chips (through which a group changes colour).
TEST(MatchClickRule, TheCompactGroupSearchFindsMatchersGroupsInMatchersOrder) {
    uint32_t state = 2024;
    // The same generator as in the chain tests, with a fixed seed, so a failing board number means
    // the same board on the next run.
    auto next = [&state](uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    };
    const std::string kinds = "RRRGGGBBU. ";
    size_t groupsSeen = 0;
    for (int board = 0; board < 30; ++board) {
        const int width = 3 + static_cast<int>(next(6));
        const int height = 3 + static_cast<int>(next(6));
        std::vector<std::string> rows(static_cast<size_t>(height),
                                      std::string(static_cast<size_t>(width), 'R'));
        for (auto& row : rows)
            for (char& c : row) c = kinds[next(static_cast<uint32_t>(kinds.size()))];
        rows.front().front() = 'G';  // Every field has a slot at its first corner.
        ClickTestWorld t;
        t.BuildClick(ClickLevel(rows));
        // Both results are lists of slot pointers in search order, so equality asks for the same
        // groups, the same order of groups and the same order inside each.
        const auto compact = t.click->FindMoves();
        const auto bySlots = t.click->FindMovesBySlots();
        EXPECT_EQ(compact, bySlots) << "board " << board << "\n" << t.Picture();
        // Again, on the lists the search kept from its first call.
        EXPECT_EQ(t.click->FindMoves(), bySlots) << "board " << board << " again\n" << t.Picture();
        groupsSeen += bySlots.size();
    }
    // Makes sure the boards held enough groups for the agreement to mean something.
    EXPECT_GT(groupsSeen, 60u);
}

// Three claims share this test: a field without touching kin has no moves and is reshuffled, a
// bomb counts as a move though it forms no group, and a field full of kin has moves but no ready
// solutions, since groups here wait for a tap.
TEST(MatchClickRule, APossibleMoveIsAPairOfKinOrABombAndNeverAReadyMatch) {
    ClickTestWorld t;
    t.BuildClick(ClickLevel({"RGR", "GRG"}));
    EXPECT_FALSE(t.click->IsThereAnyMoves());
    {
        ClickTestWorld stuck;
        stuck.BuildClick(ClickLevel({"RGR", "GRG"}));
        EXPECT_TRUE(stuck.click->Shuffle(true)) << "a reshuffle finds an order with a group";
        EXPECT_TRUE(stuck.click->IsThereAnyMoves()) << stuck.Picture();
        ClickTestWorld distinct;
        distinct.BuildClick(ClickLevel({"RGB", "YPO"}));
        // No order of six different colours can make a pair, so the shuffle has to give up and
        // return false.
        EXPECT_FALSE(distinct.click->Shuffle(true)) << "six colours in six cells never touch their kin";
    }
    // The worlds built in the block above took over as the current one, so this world is made
    // current again before its field is used.
    t.world.MakeCurrent();
    t.field->Add("BombA", Field::Slot::HasSlot(0, 0), ItemColor::Blue);
    EXPECT_TRUE(t.click->IsThereAnyMoves()) << "a bomb can always be tapped, so the field is not reshuffled";
    EXPECT_TRUE(t.click->FindMoves().empty());

    ClickTestWorld full;
    full.BuildClick(ClickLevel({"RRR", "RRR"}));
    EXPECT_TRUE(full.click->IsThereAnyMoves());
    EXPECT_FALSE(full.click->IsThereAnySolutions());
}

// The four reds span three columns and two rows, so BombB's recipe suits them and its hint is
// shown on each. BombA needs six, and the two blues are fewer than the three BombC asks for.
TEST(MatchClickRule, HintsMarkTheGroupsThatWouldMakeABombUntilMatchingStarts) {
    ClickTestWorld t;
    t.BuildClick(ClickLevel({"RRRG", "RBBY", "GYGB"}));
    t.click->combinations = BombTable();
    t.click->ShowHelpers();
    for (int2 cell : {int2{0, 2}, int2{1, 2}, int2{2, 2}, int2{0, 1}})
        EXPECT_EQ(t.click->HelperOf(t.ContentAt(cell.x, cell.y)), "HintB") << cell.x << "," << cell.y;
    EXPECT_EQ(t.click->HelperOf(t.ContentAt(1, 1)), "") << "a pair makes no bomb";
    EXPECT_EQ(t.click->HelperOf(t.ContentAt(3, 2)), "");
    t.click->HideHelpers();
    EXPECT_EQ(t.click->HelperOf(t.ContentAt(0, 2)), "");
}

TEST(MatchClickRule, ColoursForNewChipsAvoidTouchingKinOnlyWhenAllAreUnknown) {
    ClickTestWorld t;
    t.BuildClick(ClickLevel({"RG"}));
    using Type = Rules::LevelRule::GenerationType;
    const Rules::LevelRule::Colors colors{ItemColor::Red, ItemColor::Green, ItemColor::Blue};
    const Rules::LevelRule::Nears nears{{Kit::Side::Left, ItemColor::Red},
                                        {Kit::Side::TopLeft, ItemColor::Blue}};
    // Red lies straight to the left and is taken out. Blue lies on a diagonal, which makes no
    // group, so it may stay.
    EXPECT_EQ(t.click->ColorGeneration(colors, nears, Type::AllUnkonwn),
              (Rules::LevelRule::Colors{ItemColor::Green, ItemColor::Blue}))
        << "only straight neighbours count";
    // These types give back a single colour, drawn from the offered ones, or from the neighbours
    // when none are offered. Which one is left open, so the test asks only that it belongs to the
    // right list.
    for (Type type : {Type::EvenSlots, Type::OddSlots}) {
        auto one = t.click->ColorGeneration(colors, nears, type);
        ASSERT_TRUE(one.has_value());
        ASSERT_EQ(one->size(), 1u);
        EXPECT_NE(std::find(colors.begin(), colors.end(), one->front()), colors.end());
        auto fromNears = t.click->ColorGeneration({}, nears, type);
        ASSERT_TRUE(fromNears && fromNears->size() == 1u);
        EXPECT_TRUE(fromNears->front() == ItemColor::Red || fromNears->front() == ItemColor::Blue);
    }
    EXPECT_FALSE(t.click->ColorGeneration(colors, nears, Type::EvenFinal).has_value());
}

// Played through the session and the pointer.

TEST(MatchClickRule, ATapOfThePointerRunsTheWholeCycleAndADragTapsNothing) {
    // The goal of 1000 chips is far more than one tap can collect from twelve cells, so the level
    // does not end and the rule returns to Wait.
    ClickTestWorld t;
    t.StartClick(
        ClickLevel({"GBGB", "RRBG", "BGYB"}, 20,
                   "<goal type=\"CollectSimpleChip\"><param name=\"count\" value=\"1000\"/></goal>", true),
        [](MatchClickRule& rule) { rule.combinations = BombTable(); });
    // A drag from the red pair onto the blue chip beside it is no tap.
    auto& input = t.world.input();
    // A frame is run after the press and after the move, so the rule sees the finger go down on
    // one cell and leave it before it is lifted.
    input.PointerDown(t.CellCenter({1, 1}));
    t.world.Frame();
    input.PointerMove(t.CellCenter({2, 1}));
    t.world.Frame();
    input.PointerUp(t.CellCenter({2, 1}));
    t.world.RunFrames(10);
    EXPECT_EQ(t.session->GetMovesCount(), 20);
    EXPECT_EQ(t.click->GetMode(), PlayingMode::Wait);

    // Forgets the modes announced while the level started, so the list compared below holds this
    // tap's cycle alone.
    t.announced.clear();
    t.Tap({0, 1});
    ASSERT_TRUE(t.WaitForTap());
    EXPECT_EQ(t.session->GetMovesCount(), 19);
    EXPECT_EQ(t.session->GetScore(), 2);
    // Matching comes twice, before the fall and after it. The second pass finds nothing more to
    // do, and the cycle goes on to its checks instead of falling again.
    const std::vector<PlayingMode> cycle{PlayingMode::Matching,         PlayingMode::Gravity,
                                         PlayingMode::Matching,         PlayingMode::Reaction,
                                         PlayingMode::Shuffle,          PlayingMode::TargetChecking,
                                         PlayingMode::ResourceChecking, PlayingMode::Wait};
    EXPECT_EQ(t.announced, cycle);
}

// The mix sets a flag that the next fall uses up: the bonus is shown once, its 10 points are the
// whole score, and the flag is down afterwards.
TEST(MatchClickRule, AMixPlaysTheMixBonusAtTheNextGravity) {
    ClickTestWorld t;
    t.StartClick(
        ClickLevel({"GBGB", "RYBG", "BGYB"}, 20,
                   "<goal type=\"CollectSimpleChip\"><param name=\"count\" value=\"1000\"/></goal>", true),
        [](MatchClickRule& rule) {
            rule.bombMixes = {Rules::BombMix{{"BombA", "SimpleChip"}, "TestMix"}};
            rule.scoreBonus = {Rules::ScoreBonus{"Mix", 10, "", "Mix"}};
        });
    // The bomb takes the place of the red chip at the left edge; the yellow chip to its right is
    // the plain partner the mix needs.
    t.field->Add("BombA", Field::Slot::HasSlot(0, 1), ItemColor::Purple);
    t.Tap({0, 1});
    ASSERT_TRUE(t.WaitForTap());
    EXPECT_EQ(TestMix::log().mixes.size(), 1u);
    EXPECT_EQ(t.feedback->shown, 1);
    EXPECT_EQ(t.session->GetScore(), 10) << "the mix's chips leave without rewards; the bonus pays";
    EXPECT_FALSE(t.click->mixTrick);
    EXPECT_EQ(t.session->GetMovesCount(), 19);
}

TEST(MatchClickRule, TheShippedTablesReadFromThePrototypeFileAndBadRowsAreNamed) {
    ClickTestWorld t;
    MatchClickRule rule;
    ASSERT_TRUE(rule.ReadPrototypeValues(Rules::ClickRuleDefaults()).ok());
    ASSERT_FALSE(rule.combinations.empty());
    EXPECT_EQ(rule.combinations.front().bomb, "NodeGrayBomb");
    EXPECT_FALSE(rule.bombMixes.empty());
    // In turn: too few words, a count that is no number, an unknown posture and a word too many.
    for (const char* text :
         {"GrayBomb 1", "GrayBomb x 1 upright", "GrayBomb 1 1 sideways", "GrayBomb 1 1 upright a b"}) {
        Level::LevelParameter row("combination");
        row.Text = text;
        MatchClickRule broken;
        // One recipe is put in first, so the check below can tell a rule left alone from one that
        // was emptied.
        broken.combinations = {Combination{}};
        auto read = broken.ReadPrototypeValues({row});
        ASSERT_FALSE(read.ok()) << text;
        EXPECT_NE(read.error().find(text), std::string::npos) << read.error();
        EXPECT_EQ(broken.combinations.size(), 1u) << "a broken row leaves the rule as it was";
    }
    Level::LevelParameter unknown("squares");
    EXPECT_FALSE(rule.ReadPrototypeValues({unknown}).ok());
}

}  // namespace

namespace {

// The tap on a bomb without a partner must give one Matching and then Gravity, with no second
// Matching before the field falls.
TEST(MatchClickRule, ALoneBombTapWaitsForTheBlastBeforeTheFieldFalls) {
    ClickTestWorld t;
    t.StartClick(ClickLevel({"GBGB", "RYBG", "BGYB"}, 20,
                            "<goal type=\"CollectSimpleChip\"><param name=\"count\" value=\"1000\"/></goal>",
                            true));
    t.field->Add("BombA", Field::Slot::HasSlot(0, 1), ItemColor::Purple);
    t.announced.clear();
    t.Tap({0, 1});
    ASSERT_TRUE(t.WaitForTap());
    // Fatal on purpose, as the lines below index the list.
    ASSERT_GE(t.announced.size(), 2u);
    EXPECT_EQ(t.announced[0], PlayingMode::Matching);
    EXPECT_EQ(t.announced[1], PlayingMode::Gravity) << "the blast is waited for, then the field falls";
    EXPECT_EQ(t.session->GetMovesCount(), 19);
}

}  // namespace

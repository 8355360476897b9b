/*
 * Checks the match-three swap rule on small fields drawn as rows of letters, top row first, with
 * cell (0, 0) at the bottom left. Tests that call Build get a finished field without running the
 * rule, and call its search, match and colour operations directly. Tests that call Start let the
 * rule run, steer it with pointer drags and look at the field once it has settled. The world's
 * session and rule are null until one of those two calls. A test that needs its own bomb table
 * sets it before a match is resolved.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/PlatformRandom.h"
#include "field/IColored.h"
#include "kit/Utils.h"
#include "level/ItemColorUtils.h"
#include "rules/RuleTestWorld.h"

using namespace Kestrov;
using namespace Kestrov::RuleTests;
using Kit::int2;
using Kit::Side;
using Level::ItemColor;
using Rules::Combination;
using Rules::PlayingMode;

namespace {

// Counts the solutions' distinct cells and which of them were accepted (destroyed) by one wave.
struct Resolved {
    int destroyed = 0;
    // How far the session's matchDate moved on while the solutions were resolved.
    int waves = 0;
};

// Searches once, hands what it finds to MatchSolutions, and reports the destructions together with
// the change of matchDate.
Resolved Resolve(RuleTestWorld& t) {
    const int before = t.session->matchDate;
    int destroyed = 0;
    auto listener =
        Level::Project::onSlotContentDestroyed().Connect([&](Field::ISlotContent*) { ++destroyed; });
    t.RunToEnd(t.rule->MatchSolutions(t.rule->FindSolutions()));
    // One more second at 1/60 s a frame, with the listener still connected, so destructions
    // reported after the routine ends are counted too.
    t.world.RunFrames(60);
    // The lambda holds a reference to the local count, so it must be disconnected before this
    // function returns.
    listener.Disconnect();
    return {destroyed, t.session->matchDate - before};
}

bool IsBombAt(RuleTestWorld& t, int x, int y) {
    // A missing slot gives null here and counts as no bomb.
    Field::ISlotContent* content = t.ContentAt(x, y);
    return content && content->gameObject()->tag() == "Bomb";
}

}  // namespace

TEST(MatchThreeSwapRule, ThreeInARowGivesThreeSolutionsAndOneIsAccepted) {
    RuleTestWorld t;
    // Without generators no new chips drop in and add to the counts below.
    t.Build(PictureLevel({"GBGY", "RRRY", "BGBG"}, 20, "", false));
    auto solutions = t.rule->FindSolutions();
    // Each chip of the line yields a solution for the same three chips. They overlap, so accepting
    // one must rule out the others: 3 chips destroyed, not 9.
    ASSERT_EQ(solutions.size(), 3u);
    for (const auto& solution : solutions) {
        EXPECT_EQ(solution.count, 3);
        EXPECT_TRUE(solution.horizontal);
        EXPECT_EQ(solution.color, ItemColor::Red);
    }
    const Resolved resolved = Resolve(t);
    EXPECT_EQ(resolved.destroyed, 3);
    EXPECT_EQ(resolved.waves, 1);
    EXPECT_EQ(t.session->GetScore(), 3);
}

TEST(MatchThreeSwapRule, AnLShapeIsOneMatchOfFiveWithItsBombAtTheCorner) {
    RuleTestWorld t;
    t.Build(PictureLevel({"RGBY", "RBGY", "RRRG", "GYBB"}, 20, "", false));
    // Set after Build, because the rule does not exist before it. The bomb is the one the test
    // world registers, and the minimum of 5 is just met by the corner.
    t.rule->combinations = {Combination{"TestBomb", Combination::Type::Cross, 5}};
    auto corner = t.rule->MatchAnaliz(Field::Slot::HasSlot(0, 1));
    ASSERT_TRUE(corner.has_value());
    // Three across, (0, 1) to (2, 1), and three up, (0, 1) to (0, 3), share the corner: 3 + 3 - 1
    // = 5.
    EXPECT_EQ(corner->count, 5);
    EXPECT_TRUE(corner->horizontal && corner->vertical);
    const Resolved resolved = Resolve(t);
    EXPECT_EQ(resolved.destroyed, 4)
        << "the corner chip is replaced by the bomb, the other four are destroyed";
    EXPECT_TRUE(IsBombAt(t, 0, 1)) << t.Picture();
    auto* colored = t.ContentAt(0, 1)->colored();
    ASSERT_NE(colored, nullptr);
    EXPECT_EQ(colored->color(), ItemColor::Red);
}

TEST(MatchThreeSwapRule, ASquareIsOneMatchOfFourAndIsNoMatchWithSquaresOff) {
    RuleTestWorld t;
    t.Build(PictureLevel({"GBYB", "RRGY", "RRBG", "GYGB"}, 20, "", false));
    auto solutions = t.rule->FindSolutions();
    // One solution for each cell of the red block. No row or column holds three of a colour, so
    // the square is all there is to find.
    ASSERT_EQ(solutions.size(), 4u);
    for (const auto& solution : solutions) {
        EXPECT_EQ(solution.count, 4);
        EXPECT_TRUE(solution.square);
        EXPECT_FALSE(solution.horizontal || solution.vertical);
    }
    t.rule->squares = false;
    EXPECT_TRUE(t.rule->FindSolutions().empty());
    EXPECT_FALSE(t.rule->IsThereAnySolutions());
    // Squares have to be on again, or Resolve would find nothing to destroy.
    t.rule->squares = true;
    t.rule->combinations = {Combination{"TestBomb", Combination::Type::Square, 4}};
    const Resolved resolved = Resolve(t);
    EXPECT_EQ(resolved.destroyed, 3) << "one chip of the square is replaced by the bomb";
    int bombs = 0;
    // Which of the four cells keeps the bomb is left open; the sum only demands exactly one.
    for (int2 cell : {int2{0, 1}, int2{1, 1}, int2{0, 2}, int2{1, 2}}) bombs += IsBombAt(t, cell.x, cell.y);
    EXPECT_EQ(bombs, 1) << t.Picture();
}

TEST(MatchThreeSwapRule, FiveInARowMadeBySwappingLeavesItsBombInTheSwappedCell) {
    RuleTestWorld t;
    t.Start(PictureLevel({"GBGYBG", "RRGRRY", "BGRBGB", "YBYGYG"}, 20),
            [](Session::SessionInfo&, Rules::MatchThreeSwapRule& rule) {
                // Both entries make the same bomb, so the check does not depend on which one the
                // line selects. Five chips pass the minimum of 4.
                rule.combinations = {Combination{"TestBomb", Combination::Type::Vertical, 4},
                                     Combination{"TestBomb", Combination::Type::Horizontal, 4}};
            });
    // The red chip below the gap moves up into the row: R R R R R.
    t.Drag({2, 1}, Side::Top);
    t.WaitForPlayer();
    // The dragged chip ended up in (2, 2). The green chip it traded places with fills (2, 1), so
    // the bomb has no gap below it to fall into.
    EXPECT_TRUE(IsBombAt(t, 2, 2)) << t.Picture();
    EXPECT_EQ(t.session->GetMovesCount(), 19);
}

TEST(MatchThreeSwapRule, AUniversalChipBetweenTwoRedsMatchesRedAndStaysUniversal) {
    RuleTestWorld t;
    t.Build(PictureLevel({"GBGB", "RGRY", "BGBG"}, 20, "", false));
    // Plain chips take a session colour when built; the universal one is painted afterwards.
    t.ContentAt(1, 1)->colored()->SetColor(ItemColor::Universal);
    // The row reads R U R. The column through the same cell is G U B, so red is the only colour
    // that makes three here.
    auto solution = t.rule->MatchAnaliz(Field::Slot::HasSlot(1, 1));
    ASSERT_TRUE(solution.has_value());
    EXPECT_EQ(solution->color, ItemColor::Red);
    EXPECT_EQ(solution->count, 3);
    EXPECT_EQ(t.ContentAt(1, 1)->colored()->color(), ItemColor::Universal);
}

TEST(MatchThreeSwapRule, MovesListHorizontalFirstAndNeverPairsOfOneColour) {
    RuleTestWorld t;
    // Both directions have a move: trading (0, 2) with (1, 2) makes G R R R in the top row, and
    // trading (1, 1) with (1, 2) makes G G G B in the middle row.
    t.Build(PictureLevel({"RGRR", "GBGB", "BBGY"}, 20, "", false));
    auto moves = t.rule->FindMoves();
    ASSERT_FALSE(moves.empty());
    bool vertical = false;
    for (const auto& move : moves) {
        const int2 d = move.to - move.from;
        // Stays true from the first vertical move on, so any horizontal move later in the list
        // fails the check.
        if (d.y != 0) vertical = true;
        EXPECT_FALSE(vertical && d.x != 0) << "a horizontal move after a vertical one";
        EXPECT_GT(move.potencial, 0);
        // Needs a picture with a chip in every cell, since ContentAt returns null for a hole.
        auto* a = t.ContentAt(move.from.x, move.from.y)->colored();
        auto* b = t.ContentAt(move.to.x, move.to.y)->colored();
        EXPECT_NE(a->color(), b->color());
        EXPECT_FALSE(move.solution.contents.empty());
    }
    const std::string picture = t.Picture();
    for (const auto& move : moves) {
        t.rule->AnalizSwap(move);
        t.rule->AnalizSwap(move);
    }
    EXPECT_EQ(t.Picture(), picture) << "trying moves must leave the field as it was";
}

TEST(MatchThreeSwapRule, ColorGenerationAvoidsTheMiddleOfThreeAndMatchingNeighbours) {
    RuleTestWorld t;
    t.Build(PictureLevel({"RG", "BY"}, 20, "", false));
    using Type = Rules::LevelRule::GenerationType;
    const std::vector<ItemColor> colors{ItemColor::Red, ItemColor::Green, ItemColor::Blue};
    const Rules::LevelRule::Nears nears{
        {Side::Left, ItemColor::Red}, {Side::Right, ItemColor::Red}, {Side::Top, ItemColor::Green}};
    // The result is a random pick, so it is repeated. Red is ruled out because it would stand
    // between the red Left and Right; green has a green neighbour on one side only and stays
    // allowed.
    for (int i = 0; i < 20; ++i) {
        auto odd = t.rule->ColorGeneration(colors, nears, Type::OddSlots);
        ASSERT_TRUE(odd && odd->size() == 1);
        EXPECT_NE(odd->front(), ItemColor::Red);
    }
    // Here a single matching neighbour is enough to drop a colour: red and green go, blue is left.
    EXPECT_EQ(t.rule->ColorGeneration(colors, nears, Type::AllUnkonwn),
              (std::vector<ItemColor>{ItemColor::Blue}));
    // A universal neighbour matches all three colours, so nothing is left. Comparing the optional
    // with a list also demands that it holds a value: an empty list, not a missing result.
    EXPECT_EQ(t.rule->ColorGeneration(colors, {{Side::Left, ItemColor::Universal}}, Type::EvenFinal),
              std::vector<ItemColor>{});
}

TEST(MatchThreeSwapRule, ColorGenerationDrawsAsADrawFromTheListOfAllowedColours) {
    // Random colour lists and neighbours (wildcards and absent sides among them): the odd and even
    // draws take the same colour, with the same draws of the world's random source, as a draw from
    // the list of allowed colours (from all of them when none is allowed).
    RuleTestWorld t;
    t.Build(PictureLevel({"RG", "BY"}, 20, "", false));
    using Type = Rules::LevelRule::GenerationType;
    const ItemColor palette[] = {ItemColor::Red, ItemColor::Green, ItemColor::Blue, ItemColor::Universal};
    // The cases come from a source of their own, because the world's source is reseeded in each
    // round.
    Engine::PlatformRandom draw(5);
    auto& random = Engine::World::Current().random();
    for (int i = 0; i < 400; ++i) {
        std::vector<ItemColor> colors;
        // Range leaves out its upper bound, so this gives 0 to 3 colours from the first three of
        // the palette; Universal turns up only as a neighbour. Repeated colours stay in the list
        // and weigh the draw.
        for (int c = 0, n = draw.Range(0, 4); c < n; ++c) colors.push_back(palette[draw.Range(0, 3)]);
        Rules::LevelRule::Nears nears;
        for (Side side : Kit::Utils::straightSides)
            if (draw.Range(0, 3) != 0) nears[side] = palette[draw.Range(0, 4)];
        std::vector<ItemColor> allowed;
        for (ItemColor color : colors) {
            // True when a side and its opposite both match the colour. With red on the left and
            // right, {Red, Red, Blue} leaves {Blue}, while {Red} leaves nothing and the pool falls
            // back to {Red}.
            bool middle = false;
            for (Side side : Kit::Utils::straightSides) {
                auto one = nears.find(side);
                auto other = nears.find(Kit::Utils::MirrorSide(side));
                middle = middle || (one != nears.end() && other != nears.end() &&
                                    Level::ItemColorUtils::IsMatchWith(one->second, color) &&
                                    Level::ItemColorUtils::IsMatchWith(other->second, color));
            }
            if (!middle) allowed.push_back(color);
        }
        const auto& pool = allowed.empty() ? colors : allowed;
        const uint64_t seed = 1000u + static_cast<uint64_t>(i);
        random.Seed(seed);
        std::vector<ItemColor> expected;
        if (!pool.empty())
            expected.push_back(pool[static_cast<size_t>(random.Range(0, static_cast<int>(pool.size())))]);
        // The value that follows the pick shows how much of the source was used. An empty pool
        // draws nothing, and ColorGeneration must then draw nothing either.
        const uint64_t after = random.NextU64();
        random.Seed(seed);
        const auto drawn = t.rule->ColorGeneration(colors, nears, i % 2 ? Type::OddSlots : Type::EvenSlots);
        ASSERT_TRUE(drawn.has_value());
        EXPECT_EQ(*drawn, expected) << "case " << i;
        EXPECT_EQ(random.NextU64(), after) << "case " << i << ": the same draws of the random source";
    }
}

TEST(MatchThreeSwapRule, AFailedSwapGlidesBackAndCostsNothing) {
    RuleTestWorld t;
    t.Start(PictureLevel({"GBGYB", "RRGRB", "BGYBG", "YBGGY"}, 20));
    const std::string picture = t.Picture();
    const int score = t.session->GetScore();
    t.Drag({0, 3}, Side::Right);  // G and B trade places: no line appears.
    t.WaitForPlayer();
    EXPECT_EQ(t.Picture(), picture);
    EXPECT_EQ(t.session->GetMovesCount(), 20);
    EXPECT_EQ(t.session->GetScore(), score);
    EXPECT_EQ(t.Mode(), PlayingMode::Wait);
    // At least one other sound has to come before the failure sound.
    ASSERT_GE(t.presentation->sounds.size(), 2u);
    EXPECT_EQ(t.presentation->sounds.back(), "SwapFailed");
    for (Field::Slot* slot : Field::Slot::all())
        if (Field::IChip* chip = slot->chip()) {
            EXPECT_EQ(chip->Offset(), (Engine::Vector3{})) << "chip off its cell";
        }
}

TEST(MatchThreeSwapRule, NothingIsSwappedWithoutMovesOrWithAShortDrag) {
    RuleTestWorld t;
    t.Start(PictureLevel({"GBGYB", "RRGRB", "BGYBG", "YBGGY"}, 20));
    const std::string picture = t.Picture();
    // A drag of a third of a cell.
    auto& input = t.world.input();
    // Cell (2, 2) is the green gap in R R G R B, so a full drag to the right would make three
    // reds. An unchanged field therefore means that no swap was made, not that a swap failed to
    // match.
    const auto start = t.CellCenter({2, 2});
    input.PointerDown(start);
    t.world.Frame();
    input.PointerMove(start + Engine::Vector2{t.project->slot_offset * 0.33f, 0});
    t.world.RunFrames(3);
    input.PointerUp(start);
    t.world.RunFrames(20);
    EXPECT_EQ(t.Picture(), picture);
    EXPECT_TRUE(t.presentation->sounds.empty());

    t.session->design().movesCount = 0;
    t.Drag({2, 2}, Side::Right);  // Would make R R R.
    t.world.RunFrames(30);
    EXPECT_EQ(t.Picture(), picture);
    EXPECT_TRUE(t.presentation->sounds.empty()) << "a refused swap makes no sound";
    EXPECT_EQ(t.Mode(), PlayingMode::Wait);
}

TEST(MatchThreeSwapRule, ReadsItsTablesFromThePrototypeValuesAndRejectsBadOnes) {
    RuleTestWorld t;
    // A bare rule object, so reading the tables does not touch the registered prototype.
    Rules::MatchThreeSwapRule rule;
    Level::LevelParameter combination("combination");
    // The number is the minimum count; the text names the type and then the bomb.
    combination.SetInt(5);
    combination.Text = "Cross TestBomb";
    Level::LevelParameter mix("mix");
    mix.Text = "TestBomb TestBomb BigMix";
    Level::LevelParameter squares("squares");
    squares.SetBool(false);
    ASSERT_TRUE(rule.ReadPrototypeValues({combination, mix, squares}).ok());
    ASSERT_EQ(rule.combinations.size(), 1u);
    EXPECT_EQ(rule.combinations[0].type, Combination::Type::Cross);
    EXPECT_EQ(rule.combinations[0].minCount, 5);
    EXPECT_TRUE(rule.bombMixes[0].Matches("TestBomb", "TestBomb"));
    EXPECT_FALSE(rule.squares);

    Level::LevelParameter bad("combination");
    // An unknown type. The error has to carry the word, and the entry from the first read has to
    // survive.
    bad.Text = "Diagonal TestBomb";
    auto read = rule.ReadPrototypeValues({bad});
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error().find("Diagonal"), std::string::npos);
    EXPECT_EQ(rule.combinations.size(), 1u) << "a rejected table leaves the rule as it was";
}

/*
 * Drives the chain-drawing rule on small fields written as text pictures, in a world whose frames
 * are stepped by hand. BuildChain has to run first: it parses the level, builds the field and sets
 * the chain pointer the other helpers use. A test then feeds cells directly or through Control,
 * and the release runs as a routine that moves on as frames are stepped, so its timing can be
 * checked. Slots and flights are found through static calls, so a test that limits the interactive
 * slots lifts the limit again. The chain search is checked against a plain walk over the slots.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "contents/CollectionEffect.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Sprite.h"
#include "field/FieldAssistant.h"
#include "field/IChip.h"
#include "field/IColored.h"
#include "kit/Utils.h"
#include "level/ItemColorUtils.h"
#include "level/Project.h"
#include "rules/ClickTestWorld.h"
#include "rules/ColoredBackground.h"
#include "rules/Line.h"
#include "rules/MatchChainRule.h"
#include "rules/RealColors.h"
#include "rules/RegisterRules.h"

using namespace Kestrov;
using namespace Kestrov::RuleTests;
using Kit::int2;
using Level::ItemColor;
using Rules::MatchChainRule;
using Rules::PlayingMode;
using ChainCombination = Rules::MatchChainRule::Combination;

// Pictures are drawn top row first; cell (x, y) counts y from the bottom row.

namespace {

// Takes the level text the picture helper writes and puts the chain rule's prototype name in place
// of the swap rule's, so both kinds of level share one picture format.
std::string ChainLevel(const std::vector<std::string>& rows, int moves = 20, const std::string& extensions = "") {
    std::string text = PictureLevel(rows, moves, "", false);
    const std::string swap = "MatchThreeSwapRule";
    // Only the first mention is replaced. If the name were absent, find would give npos and
    // replace would throw std::out_of_range, so a change in the picture text stops the test
    // instead of building another rule.
    text.replace(text.find(swap), swap.size(), MatchChainRule::kPrototypeName);
    // The 13 is the length of the text "<extensions/>", which is swapped whole for an element with
    // content; the two have to change together.
    if (!extensions.empty())
        text.replace(text.find("<extensions/>"), 13, "<extensions>" + extensions + "</extensions>");
    return text;
}

// The click rule's world (its test block and bombs) with a chain level built and waiting.
class ChainTestWorld : public ClickTestWorld {
public:
    // Null until BuildChain has run. The rule goes away with the field, so after RemoveField this
    // pointer must not be followed; a test that needs to know holds a WeakRef instead.
    MatchChainRule* chain = nullptr;

    // The recipe's bomb flies with the shipped effect's kind, landing half a second after launch.
    ChainTestWorld() {
        // The prototype's name is the default argument of ReleaseARecipesChain, which is how the
        // rule comes to find this effect.
        auto* effect = content->CreatePrototype("CollectionEffect", "Effects")
                           ->AddComponent<Contents::CollectionEffect>();
        // With this set, gravity counts as locked while the effect is in flight; the flight test
        // asks for that on each frame before the landing.
        effect->gravityLocker = true;
        effect->speed = {2, 2};
        Kit::Content::Initialize();
    }

    // Returns void because the fatal gtest assertions need it. A failed one leaves this helper
    // only, and the calling test carries on with its next line.
    void BuildChain(const std::string& documentText) {
        auto design = Level::LevelDesign::Parse(documentText);
        ASSERT_TRUE(design.ok()) << design.error();
        session = std::make_shared<Session::SessionInfo>(design.value());
        Session::SessionInfo::SetCurrent(session);
        chain = dynamic_cast<MatchChainRule*>(session->rule());
        ASSERT_NE(chain, nullptr);
        // Drops the recipes the rule came with, so a release makes no bomb by itself. A test that
        // wants one has to set combinations after this call, not before.
        chain->combinations.clear();
        // The field is built by a routine, so frames are run until the scheduler no longer has it;
        // until then slots and chips may still be incomplete.
        Engine::RoutineHandle build = field->StartRoutine(field->CreateField());
        ASSERT_TRUE(world.RunUntil([&] { return !world.scheduler().IsRunning(build); }, 10));
        ASSERT_TRUE(field->buildError.empty()) << field->buildError;
        session->isPlaying.Set(true);
        chain->mode.Set(PlayingMode::Wait);
    }
    // Goes past the pointer and hands cells straight to the rule. Cells the rule refuses leave the
    // stack as it was, so a table row can list forbidden steps and compare what remains.
    void Feed(const std::vector<int2>& cells) {
        chain->StartFillingStack();
        for (int2 cell : cells) chain->AddSlotToStack(Field::Slot::HasSlot(cell));
    }
    // Keeps the order in which the cells joined, so comparing the result checks the path as well
    // as the set of cells.
    std::vector<int2> StackCells() const {
        std::vector<int2> cells;
        for (Field::Slot* slot : chain->stack()) cells.push_back(slot->position);
        return cells;
    }
    std::vector<int2> PressedCells() const {
        std::vector<int2> cells;
        for (Field::Slot* slot : Field::Slot::allActive())
            if (slot->isPressed) cells.push_back(slot->position);
        // Sorted by row from the bottom, then by column, so an expected list does not depend on
        // the order in which the slots are kept: (4, 1) comes before (0, 2).
        std::sort(cells.begin(), cells.end(), [](int2 a, int2 b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        return cells;
    }
    // Releases the chain and runs the release to its end, then lets destructions finish.
    void ReleaseNow(int settleFrames = 60) {
        // The release is started here without Control, so the filling flag and the release event
        // are given by hand. The event comes before the routine because the routine empties the
        // stack that the event passes on.
        chain->filling = true;
        Level::Project::onReleaseStack().Invoke(chain->stack());
        Engine::RoutineHandle handle = chain->StartRoutine(chain->ReleaseStackRoutine());
        world.RunUntil([&] { return !world.scheduler().IsRunning(handle); }, 10);
        // The default 60 frames are one second of the world's time. Passing 0 lets a test look at
        // the field the moment the routine has ended.
        world.RunFrames(settleFrames);
    }
    // A row of four reds under two rows of other colours, released with the recipe "BombA" for four
    // cells of a lying box, carried by `effect`; the release routine, just started.
    Engine::RoutineHandle ReleaseARecipesChain(const std::string& effect = "CollectionEffect") {
        BuildChain(ChainLevel({"GBGBG", "BGBGB", "RRRRG"}));
        // Four cells at least, minimums 1 and 0, not upright. The bottom row's four reds fit,
        // being four wide and one high.
        chain->combinations = {Rules::MatchChainRule::Combination{"BombA", 4, 1, 0, false}};
        chain->bombEmittionEffect = effect;
        Feed({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
        chain->filling = true;
        // Starting a routine already runs it to its first wait, so the first hit has landed when
        // the handle is returned.
        return chain->StartRoutine(chain->ReleaseStackRoutine());
    }
    // A missing slot or chip counts as destroyed too, so the answer stays true after the chip has
    // been removed. It therefore says something only about cells that held a chip before.
    bool Destroying(int2 cell) const {
        Field::Slot* slot = Field::Slot::HasSlot(cell);
        Field::IChip* chip = slot ? slot->chip() : nullptr;
        return !chip || chip->destroying();
    }
};

// One row of the stack table: the cells offered in order, the cells that should remain in the
// chain, and the colour the chain should then have.
struct StackCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<int2> fed;
    std::vector<int2> expected;
    ItemColor color;
    std::string extensions = "";
};

class ChainStack : public testing::TestWithParam<StackCase> {};

// Each case stays below full length, where the pressed slots and the chain must be the same set.
// That is why the pressed cells can be derived from the stack here; at full length other cells of
// the colour are lit too.
TEST_P(ChainStack, TheChainGrowsThroughStraightNeighboursOfItsColourAndStepsBack) {
    const StackCase& c = GetParam();
    ChainTestWorld t;
    t.BuildChain(ChainLevel(c.rows, 20, c.extensions));
    // Universal chips ('U') are painted after the build, as a pearl would be.
    const int height = static_cast<int>(c.rows.size());
    // Row 0 is the top of the picture, so the height is turned round: in a picture three rows
    // high, row 0 is y 2 and row 2 is y 0.
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < static_cast<int>(c.rows[static_cast<size_t>(row)].size()); ++x)
            if (c.rows[static_cast<size_t>(row)][static_cast<size_t>(x)] == 'U')
                t.ContentAt(x, height - 1 - row)->colored()->SetColor(ItemColor::Universal);
    t.Feed(c.fed);
    EXPECT_EQ(t.StackCells(), c.expected) << t.Picture();
    EXPECT_EQ(t.chain->GetStackColor(), c.color);
    // The stack is in joining order and PressedCells in row order, so the copy is sorted the same
    // way before the two are compared.
    std::vector<int2> pressed = t.StackCells();
    std::sort(pressed.begin(), pressed.end(), [](int2 a, int2 b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    EXPECT_EQ(t.PressedCells(), pressed) << "below full length exactly the chain is pressed";
}

// Offering the last cell but one is a step back and drops the last. In the two by two square the
// fifth cell, (0, 0), touches the end (0, 1) but is the first of four, so it is refused and
// nothing is dropped. In "RUB" the wildcard joins a chain already Red and leaves it Red, so the
// blue after it is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, ChainStack,
    testing::Values(
        StackCase{"ANeighbourOfTheColourJoins", {"RRB"}, {{0, 0}, {1, 0}}, {{0, 0}, {1, 0}}, ItemColor::Red},
        StackCase{"AnotherColourIsRefused", {"RBR"}, {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}}, ItemColor::Red},
        StackCase{"ADiagonalIsNoNeighbour", {"RB", "BR"}, {{0, 1}, {1, 0}}, {{0, 1}}, ItemColor::Red},
        StackCase{"ACellFartherAwayIsRefused", {"RGR"}, {{0, 0}, {2, 0}}, {{0, 0}}, ItemColor::Red},
        StackCase{"SteppingBackDropsTheLastCell", {"RRR"}, {{0, 0}, {1, 0}, {2, 0}, {1, 0}}, {{0, 0}, {1, 0}},
                  ItemColor::Red},
        StackCase{"ACellAlreadyInTheChainIsNotTakenAgain", {"RR", "RR"},
                  {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, ItemColor::Red},
        StackCase{"AHoleBreaksTheRow", {"R R"}, {{0, 0}, {2, 0}}, {{0, 0}}, ItemColor::Red},
        StackCase{"AWallBetweenNeighbours", {"RR"}, {{0, 0}, {1, 0}}, {{0, 0}}, ItemColor::Red,
                  Walls({{{1, 0}, "v"}})},
        StackCase{"AUniversalStartTakesTheFirstRealColour", {"URR"}, {{0, 0}, {1, 0}, {2, 0}},
                  {{0, 0}, {1, 0}, {2, 0}}, ItemColor::Red},
        StackCase{"BackToUniversalCellsOnlyIsUniversalAgain", {"UUR"}, {{0, 0}, {1, 0}, {2, 0}, {1, 0}},
                  {{0, 0}, {1, 0}}, ItemColor::Universal},
        StackCase{"AUniversalCellJoinsButKeepsTheColour", {"RUB"}, {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {1, 0}},
                  ItemColor::Red}),
    [](const auto& info) { return std::string(info.param.name); });

// A wildcard that shows the chain's colour while pressed (as a pearl does) still joins as a wildcard:
// stepping back to it alone leaves the chain Universal, and another colour may then take it.
TEST(MatchChainRule, AWildcardShowingTheChainsColourStaysAWildcardWhenTheChainStepsBack) {
    ChainTestWorld t;
    t.BuildChain(ChainLevel({"BGG", "URG"}, 20));
    t.ContentAt(0, 0)->colored()->SetColor(ItemColor::Universal);
    Field::IColored* wildcard = t.ContentAt(0, 0)->colored();
    // The repaint happens inside AddSlotToStack, as the chain's count changes. The rule therefore
    // cannot read a cell's colour afterwards to learn how it joined: by then the wildcard at (0,
    // 0) shows Red.
    auto follow = Level::Project::onStackCountChanged().Connect([&] {
        if (Field::Slot::HasSlot(0, 0)->isPressed) wildcard->SetColor(t.chain->GetStackColor());
    });
    t.Feed({{0, 0}, {1, 0}});
    EXPECT_EQ(wildcard->color(), ItemColor::Red) << "it shows the chain's colour";
    t.chain->AddSlotToStack(Field::Slot::HasSlot(0, 0));  // Back to the wildcard alone.
    EXPECT_EQ(t.StackCells(), (std::vector<int2>{{0, 0}}));
    EXPECT_EQ(t.chain->GetStackColor(), ItemColor::Universal);
    EXPECT_EQ(wildcard->color(), ItemColor::Universal);
    // This step tells the two readings apart: were the chain still Red, the blue chip would be
    // refused and the stack would stay at one cell.
    t.chain->AddSlotToStack(Field::Slot::HasSlot(0, 1));  // Blue, above it.
    EXPECT_EQ(t.StackCells(), (std::vector<int2>{{0, 0}, {0, 1}}));
    EXPECT_EQ(t.chain->GetStackColor(), ItemColor::Blue);
    EXPECT_EQ(wildcard->color(), ItemColor::Blue);
}

// The backdrop takes the chain colour's screen colour at the chain's share of the full length, fading
// over 0.3 seconds; a released chain fades it back to empty.
TEST(MatchChainRule, TheBackdropIsTintedWithTheChainsColourByItsLength) {
    ChainTestWorld t;
    t.BuildChain(ChainLevel({"RRRB", "GBGB"}, 20));
    // Made after the level is built; the assertion on main() makes sure that the rule tints this
    // backdrop and not another one.
    Engine::GameObject* backdrop = Engine::GameObject::Create("Backdrop");
    auto* sprite = backdrop->AddComponent<Engine::Sprite>();
    auto* background = backdrop->AddComponent<Rules::ColoredBackground>();
    ASSERT_EQ(Rules::ColoredBackground::main(), background);
    t.world.RunFrames(2);
    EXPECT_EQ(sprite->tint, Engine::Color::Clear()) << "empty before any chain";
    const Engine::Color red = Rules::RealColors::Get(ItemColor::Red);
    // With a full length of 7, three cells give 3/7, so the tint should settle at an alpha of
    // about 0.43.
    const float share = 3.0f / static_cast<float>(t.chain->maxStackSize);
    t.Feed({{0, 1}, {1, 1}, {2, 1}});
    t.world.RunFrames(3);  // 0.05 s of the 0.3 s fade: on the way.
    EXPECT_GT(sprite->tint.a, 0.0f);
    // Three frames are a sixth of the fade, so an even fade has reached about a sixth of the
    // share; half of it leaves room for a frame more or less.
    EXPECT_LT(sprite->tint.a, share * 0.5f);
    // Another half second, longer than the 0.3 s fade, so the values compared next are the settled
    // ones.
    t.world.RunFrames(30);
    const Engine::Color expected = Rules::ColoredBackground::Blend(Engine::Color::Clear(), red, share);
    EXPECT_NEAR(sprite->tint.r, expected.r, 1e-4);
    EXPECT_NEAR(sprite->tint.g, expected.g, 1e-4);
    EXPECT_NEAR(sprite->tint.a, share, 1e-4);
    t.ReleaseNow();
    t.world.RunFrames(30);
    EXPECT_NEAR(sprite->tint.a, 0.0f, 1e-4) << "back to empty after the release";
}

// Four reds lie in the top row and two more, (4, 1) and (0, 0), touch none of them. With full
// length set to 4, the fourth cell must light those two as well, and the release must take all
// six.
TEST(MatchChainRule, AChainAtFullLengthLightsItsColourAndItsReleaseDestroysThemAllAtOnce) {
    ChainTestWorld t;
    t.BuildChain(ChainLevel({"RRRRB", "GBGBR", "RGBGB"}, 20));
    t.chain->maxStackSize = 4;
    int superMatches = 0;
    auto listener = Level::Project::onSuperMatch().Connect([&] { ++superMatches; });
    t.Feed({{0, 2}, {1, 2}, {2, 2}});
    EXPECT_EQ(t.PressedCells().size(), 3u) << "one short of full length lights nothing else";
    t.chain->AddSlotToStack(Field::Slot::HasSlot({3, 2}));
    EXPECT_EQ(t.PressedCells(), (std::vector<int2>{{0, 0}, {4, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}}));
    // Stepping back below full length puts the lit cells out again.
    t.chain->AddSlotToStack(Field::Slot::HasSlot({2, 2}));
    EXPECT_EQ(t.PressedCells().size(), 3u);
    t.chain->AddSlotToStack(Field::Slot::HasSlot({3, 2}));
    // No settling frames, so the cells are looked at as soon as the release ends and before the
    // field has had time to change further.
    t.ReleaseNow(0);
    EXPECT_EQ(superMatches, 1);
    for (int2 cell : {int2{0, 0}, int2{4, 1}, int2{0, 2}, int2{3, 2}}) EXPECT_TRUE(t.Destroying(cell)) << cell.x;
    EXPECT_FALSE(t.Destroying({1, 1}));
    EXPECT_EQ(t.session->GetMovesCount(), 19) << "a long line is one move";
    EXPECT_EQ(t.chain->longLineTrick, 1);
    EXPECT_TRUE(t.PressedCells().empty());
}

// Three cells are hit one interval apart, starting with the last: (2, 0) at once, (1, 0) after
// 0.05 s and (0, 0) after 0.1 s. The streak is set to 2 beforehand so that its return to 0 can be
// seen.
TEST(MatchChainRule, ANormalChainIsHitFromItsLastCellToItsFirstAndEndsTheStreak) {
    ChainTestWorld t;
    t.BuildChain(ChainLevel({"GBGBG", "RRRBG"}, 20));
    t.chain->longLineTrick = 2;
    t.Feed({{0, 0}, {1, 0}, {2, 0}});
    t.chain->filling = true;
    // No frame is run before the next checks. They rely on the routine having gone as far as its
    // first wait inside StartRoutine, which already sets Matching and hits the last cell.
    Engine::RoutineHandle handle = t.chain->StartRoutine(t.chain->ReleaseStackRoutine());
    EXPECT_EQ(t.chain->GetMode(), PlayingMode::Matching);
    EXPECT_TRUE(t.Destroying({2, 0}));
    EXPECT_FALSE(t.Destroying({1, 0})) << "the next cell waits for its turn";
    EXPECT_FALSE(t.Destroying({0, 0}));
    // 0.05 s later the middle cell goes, then the first.
    t.world.RunUntil([&] { return t.Destroying({1, 0}); }, 1);
    EXPECT_FALSE(t.Destroying({0, 0}));
    // The factor 0.99 allows for rounding in the summed frame times.
    EXPECT_GE(t.world.clock().time(), Rules::MatchChainRule::kHitInterval * 0.99);
    ASSERT_TRUE(t.world.RunUntil([&] { return !t.world.scheduler().IsRunning(handle); }, 1));
    EXPECT_TRUE(t.Destroying({0, 0}));
    EXPECT_EQ(t.session->GetMovesCount(), 19);
    EXPECT_EQ(t.chain->longLineTrick, 0);
    // The stack is empty by now, so the length of the released chain is kept apart from it.
    EXPECT_EQ(t.chain->lastStackSize, 3);
    EXPECT_TRUE(t.chain->stack().empty());
}

// One cell is no chain even though a red neighbour lies beside it. The release must still clear
// the pressed flag and leave the rule in Wait, or the player could not start again.
TEST(MatchChainRule, ALoneCellSpendsNoMoveAndChangesNothing) {
    ChainTestWorld t;
    t.BuildChain(ChainLevel({"RRB"}, 20));
    t.Feed({{0, 0}});
    t.ReleaseNow();
    EXPECT_EQ(t.session->GetMovesCount(), 20);
    EXPECT_EQ(t.chain->GetMode(), PlayingMode::Wait);
    EXPECT_FALSE(t.Destroying({0, 0}));
    EXPECT_TRUE(t.PressedCells().empty());
    EXPECT_EQ(t.chain->acceptedChains, 0);
}

// Shapes are checked on bare cell lists, with no world or field, because IsSuitable needs nothing
// else.
struct ShapeCase {
    const char* name;
    ChainCombination combination;
    std::vector<int2> cells;
    bool suitable;
};

class ChainShapes : public testing::TestWithParam<ShapeCase> {};

// The box is measured in cells, not in steps between them. The two by two square with minimums 2
// and 2 shows it: it is two cells each way but only one step, and it must be accepted.
TEST_P(ChainShapes, ARecipeCountsTheCellsOfTheBoundingBox) {
    EXPECT_EQ(GetParam().combination.IsSuitable(GetParam().cells), GetParam().suitable);
}

const std::vector<int2> kRowOfFour{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
const std::vector<int2> kColumnOfFour{{0, 0}, {0, 1}, {0, 2}, {0, 3}};
const std::vector<int2> kSquareOfFour{{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// The column of four passes with a minimum of 3 rows and fails with 5. When the two minimums are
// equal the posture flag is left out of account, so a square, which is neither upright nor lying,
// can suit an upright recipe.
INSTANTIATE_TEST_SUITE_P(
    Table, ChainShapes,
    testing::Values(ShapeCase{"DefaultsTakeARowOfFour", ChainCombination{}, kRowOfFour, true},
                    ShapeCase{"DefaultsRefuseAColumnOfFour", ChainCombination{}, kColumnOfFour, false},
                    ShapeCase{"DefaultsRefuseASquare", ChainCombination{}, kSquareOfFour, false},
                    ShapeCase{"TooFewCells", ChainCombination{"B", 5, 1, 0, false}, kRowOfFour, false},
                    ShapeCase{"UprightTakesAColumn", ChainCombination{"B", 4, 3, 0, true}, kColumnOfFour, true},
                    ShapeCase{"TooFewRows", ChainCombination{"B", 4, 5, 0, true}, kColumnOfFour, false},
                    ShapeCase{"EqualMinimumsIgnorePosture", ChainCombination{"B", 4, 2, 2, true}, kSquareOfFour,
                              true}),
    [](const auto& info) { return std::string(info.param.name); });

// Counts slots whose current content bears the name and is not being destroyed. A bomb still in
// flight is in no slot, so it is not counted until it has been made.
int ContentsNamed(const std::string& name) {
    int count = 0;
    for (Field::Slot* slot : Field::Slot::allActive())
        if (Field::ISlotContent* content = slot->GetCurrentContent())
            if (content->gameObject()->name() == name && !content->destroying()) ++count;
    return count;
}

// The same lying recipe is tried on a row and on a column of four reds. The column is released
// just the same but must leave no bomb, which shows that posture decides and not the number of
// cells.
TEST(MatchChainRule, AChainOfARecipesShapeTurnsARandomChipIntoItsBombOfTheChainsColour) {
    for (bool lying : {true, false}) {
        ChainTestWorld t;
        t.BuildChain(lying ? ChainLevel({"GBGBG", "BGBGB", "RRRRG"}) : ChainLevel({"RGBGB", "RBGBG", "RGBGB", "RBGBG"}));
        t.chain->combinations = {ChainCombination{"BombA", 4, 1, 0, false}};
        if (lying) {
            t.Feed({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
        } else {
            t.Feed({{0, 0}, {0, 1}, {0, 2}, {0, 3}});
        }
        // The release lasts until the bomb's flight has landed, so the bomb is in its cell once
        // this returns.
        t.ReleaseNow();
        EXPECT_EQ(ContentsNamed("BombA"), lying ? 1 : 0) << t.Picture();
        if (lying) {
            // The cell is chosen at random, so every active slot is searched instead of one fixed
            // place.
            for (Field::Slot* slot : Field::Slot::allActive()) {
                Field::ISlotContent* content = slot->GetCurrentContent();
                if (content && content->gameObject()->name() == "BombA") {
                    EXPECT_EQ(content->colored()->color(), ItemColor::Red);
                }
            }
        }
    }
}

TEST(MatchChainRule, APossibleMoveIsTwoTouchingCellsOfAColour) {
    ChainTestWorld none;
    none.BuildChain(ChainLevel({"RGR", "GRG"}));
    EXPECT_FALSE(none.chain->IsThereAnyMoves());
    EXPECT_TRUE(none.chain->FindChains().empty());
    ChainTestWorld one;
    one.BuildChain(ChainLevel({"RGR", "GRR"}));
    EXPECT_TRUE(one.chain->IsThereAnyMoves());
    // The reds (2, 1), (2, 0), (1, 0) touch in an L: from either end the whole L, from its corner a pair.
    const auto chains = one.chain->FindChains();
    // A chain is reported for each starting slot that has one, so the same reds appear several
    // times. Starting at (2, 0), the path can turn one way only and ends after two cells, hence 2,
    // 3 and 3.
    std::vector<size_t> sizes;
    for (const auto& found : chains) {
        sizes.push_back(found.size());
        for (size_t i = 1; i < found.size(); ++i) {
            const int2 step = found[i]->position - found[i - 1]->position;
            EXPECT_EQ(std::abs(step.x) + std::abs(step.y), 1) << "a chain steps to a straight neighbour";
        }
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<size_t>{2, 3, 3}));
}

// The chain search walking the slots themselves, asking each slot again wherever it is met.
std::vector<MatchChainRule::Chain> ChainsWalkingTheSlots(int maxStackSize) {
    // The null check comes first because a slot at the edge or beside a hole has no neighbour on
    // that side.
    auto chainable = [](const Field::Slot* slot) {
        return slot && slot->isActiveSlot && slot->IsInteractive() &&
               Level::ItemColorUtils::IsMatchableColor(slot->color());
    };
    auto join = [](ItemColor a, ItemColor b) {
        return a == b || a == ItemColor::Universal || b == ItemColor::Universal;
    };
    std::vector<MatchChainRule::Chain> chains;
    for (Field::Slot* start : Field::Slot::allActive()) {
        if (!chainable(start)) continue;
        // The path is the chain being tried and best the longest found from this start. Both begin
        // with the start itself, so a lone slot gives a best of one.
        MatchChainRule::Chain path{start}, best{start};
        // Runs in step with path: each entry is the chain's colour after that cell. Popping it
        // restores Universal when the walk backs out of the first real colour.
        std::vector<ItemColor> colors{start->color()};
        // Counted afresh for each start. It bounds the search on large one-coloured areas, where
        // the number of paths grows very fast.
        int steps = 0;
        auto walk = [&](auto& self) -> void {
            // Strictly longer, so the first path of a given length is kept. Together with the
            // order of straightSides this settles ties, and the compact search has to settle them
            // the same way to give equal lists.
            if (path.size() > best.size()) best = path;
            if (static_cast<int>(best.size()) >= maxStackSize || ++steps > 400) return;
            for (Kit::Side side : Kit::Utils::straightSides) {
                Field::Slot* next = (*path.back())[side];
                if (!chainable(next) || std::find(path.begin(), path.end(), next) != path.end()) continue;
                const ItemColor current = colors.back();
                if (!join(next->color(), current)) continue;
                path.push_back(next);
                // A Universal chain takes the colour of the new cell, otherwise it keeps its own:
                // wildcard, red, wildcard gives Universal, Red, Red.
                colors.push_back(current == ItemColor::Universal ? next->color() : current);
                self(self);
                path.pop_back();
                colors.pop_back();
                // Tested again after coming back from the deeper call. Without it the remaining
                // sides would still be tried, and since a call updates best before it looks at the
                // limits, the result could change after the budget is spent.
                if (static_cast<int>(best.size()) >= maxStackSize || steps > 400) return;
            }
        };
        walk(walk);
        if (best.size() >= 2) chains.push_back(best);
    }
    return chains;
}

TEST(MatchChainRule, TheChainSearchFindsWhatWalkingTheSlotsFinds) {
    // Random fields of few colours with wildcards, empty cells and holes, short and long chain
    // limits, some with a tutorial opening only part of the field; searched twice, as the search
    // keeps its lists from call to call.
    uint32_t state = 11;
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same boards on
    // each run. The low eight bits are dropped because they repeat with a short period in such a
    // generator.
    auto next = [&state](uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    };
    size_t chainsSeen = 0;
    for (int board = 0; board < 30; ++board) {
        // Repeated letters set the odds: R is three of the ten characters, so it comes up about
        // three times in ten.
        const std::string kinds = "RRRGGBBU. ";
        std::vector<std::string> rows;
        const int width = 2 + static_cast<int>(next(7));
        const int height = 2 + static_cast<int>(next(7));
        for (int row = 0; row < height; ++row) {
            std::string line;
            for (int x = 0; x < width; ++x) line += kinds[next(static_cast<uint32_t>(kinds.size()))];
            rows.push_back(line);
        }
        if (rows.front().find_first_not_of(' ') == std::string::npos) rows.front()[0] = 'R';
        ChainTestWorld t;
        t.BuildChain(ChainLevel(rows));
        // On a board of fewer than 40 cells the last limit cannot be reached, so there the search
        // ends by running out of paths or of steps.
        const int limits[] = {3, 5, 40};
        t.chain->maxStackSize = limits[next(3)];
        if (next(3) == 0) {
            std::vector<int2> open;
            for (int x = 0; x < width; ++x)
                for (int y = 0; y < height; ++y)
                    if (next(2)) open.push_back({x, y});
            // The list is shared by all slots and not held by this world, so it is reset at the
            // end of the pass; otherwise the next board would be searched with this one's opening.
            Field::Slot::interactive() = open;
        }
        std::string where =
            "board " + std::to_string(board) + " limit " + std::to_string(t.chain->maxStackSize);
        for (const std::string& row : rows) where += "\n" + row;
        const auto reference = ChainsWalkingTheSlots(t.chain->maxStackSize);
        // Equality covers the order of the chains and of the slots inside them, so a search that
        // finds equally long but different chains fails here.
        EXPECT_EQ(t.chain->FindChains(), reference) << where;
        EXPECT_EQ(t.chain->FindChains(), reference) << where;
        chainsSeen += reference.size();
        Field::Slot::interactive().reset();
    }
    // Guards against a run in which both searches agree only because they find next to nothing.
    EXPECT_GT(chainsSeen, 100u);
}

TEST(MatchChainRule, TheProbeStaysOneCellFromTheChainsEndSoAFastSwipeSkipsNoCell) {
    ChainTestWorld t;
    t.BuildChain(ChainLevel({"RRRRB"}));
    // The first argument is true on the press alone, the second for as long as the finger is down.
    t.chain->Control(true, true, false, t.CellCenter({0, 0}));
    // The finger jumps three cells, but the probe reaches one cell from the chain's end, so this
    // call adds (1, 0). The two calls after it, with the finger unmoved, add (2, 0) and (3, 0).
    t.chain->Control(false, true, false, t.CellCenter({3, 0}));
    EXPECT_EQ(t.StackCells(), (std::vector<int2>{{0, 0}, {1, 0}}));
    t.chain->Control(false, true, false, t.CellCenter({3, 0}));
    t.chain->Control(false, true, false, t.CellCenter({3, 0}));
    EXPECT_EQ(t.StackCells(), (std::vector<int2>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    // A press over the interface starts nothing; a release ends the chain and spends the move.
    t.chain->Control(false, false, false, {});
    t.world.RunFrames(30);
    EXPECT_EQ(t.session->GetMovesCount(), 19);
    EXPECT_FALSE(t.chain->IsFillingStack());
}

TEST(MatchChainRule, TheLongLineStreakIsKeptInTheSessionRecord) {
    ChainTestWorld t;
    t.BuildChain(ChainLevel({"RRB"}));
    t.chain->longLineTrick = 2;
    pugi::xml_document document;
    // The node is a handle into the document, so the document has to live until Deserialize has
    // read it.
    pugi::xml_node element = document.append_child("rule");
    t.chain->Serialize(element);
    EXPECT_STREQ(element.attribute("longLineTrick").value(), "2");
    // Cleared in between, so the 2 checked below can only have come from the record.
    t.chain->longLineTrick = 0;
    t.chain->Deserialize(element);
    EXPECT_EQ(t.chain->longLineTrick, 2);
}

// Reading values is all or nothing: the second word of the bad row is no number, so the error
// quotes the row and the two recipes read before stay in place.
TEST(MatchChainRule, TheShippedValuesReadAndABadRowIsNamed) {
    MatchChainRule rule;
    ASSERT_TRUE(rule.ReadPrototypeValues(Rules::ChainRuleDefaults()).ok());
    EXPECT_EQ(rule.maxStackSize, 7);
    EXPECT_EQ(rule.combinations.size(), 2u);
    EXPECT_EQ(rule.scoreBonus.size(), 3u);
    Level::LevelParameter bad("combination");
    bad.Float = 4;
    bad.Text = "VerticalBomb three 0 upright";
    auto read = rule.ReadPrototypeValues({bad});
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error().find("VerticalBomb three 0 upright"), std::string::npos) << read.error();
    EXPECT_EQ(rule.combinations.size(), 2u) << "the rule is left as it was";
    Level::LevelParameter unknown("maxChain");
    EXPECT_NE(rule.ReadPrototypeValues({unknown}).error().find("maxChain"), std::string::npos);
}

// The line: through the chain's cells in order, then to the finger (at most a cell on), shorter
// again when the finger steps back, gone after the release; tinted with the chain's colour.
TEST(MatchChainRule, TheLineRunsThroughTheChainToThePointerAndShortensWhenTheChainStepsBack) {
    ChainTestWorld t;
    t.BuildChain(ChainLevel({"RRRB", "GBGB"}));
    const float cell = Level::Project::main()->slot_offset;
    // The line keeps its points relative to its own object, so the object's position is added to
    // compare them with cell centres. No line object yet counts as no points.
    auto linePoints = [&] {
        Rules::Line* line = t.chain->line.get();
        std::vector<Engine::Vector2> points;
        if (!line) return points;
        const Engine::Vector2 origin = line->gameObject()->position().xy();
        for (Engine::Vector2 p : line->points) points.push_back(p + origin);
        return points;
    };
    auto centre = [&](int2 cell) { return t.CellCenter(cell); };
    auto expectPoints = [&](const std::vector<Engine::Vector2>& expected, const char* what) {
        const auto points = linePoints();
        // Stops the helper before the loop can index past the shorter list; the test itself goes
        // on.
        ASSERT_EQ(points.size(), expected.size()) << what;
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].x, expected[i].x, 1e-4f) << what << " point " << i;
            EXPECT_NEAR(points[i].y, expected[i].y, 1e-4f) << what << " point " << i;
        }
    };
    const Engine::Vector2 a = centre({0, 1}), b = centre({1, 1}), c = centre({2, 1});
    t.chain->Control(true, true, false, a);
    // With the finger on the centre the last piece has no length, and the point is not listed a
    // second time.
    expectPoints({a}, "a pressed cell, the finger on it");
    // The finger a third of a cell to the right of the first cell: the line reaches it.
    const Engine::Vector2 nudge{cell / 3, 0};
    t.chain->Control(false, true, false, a + nudge);
    expectPoints({a, a + nudge}, "the finger off the cell's centre");
    t.chain->Control(false, true, false, b);
    // Seen from b the finger is one cell right and three down, about 3.16 cells away. Cut to one
    // cell, the probe lands some 0.32 right and 0.95 down, inside the blue cell (1, 0), so nothing
    // joins.
    t.chain->Control(false, true, false, c + Engine::Vector2{0, -cell * 3});
    // Far below the third cell: the last piece is one cell long, toward the finger.
    ASSERT_EQ(t.StackCells(), (std::vector<int2>{{0, 1}, {1, 1}}));
    const Engine::Vector2 toward = (c + Engine::Vector2{0, -cell * 3} - b).Normalized() * cell;
    expectPoints({a, b, b + toward}, "the finger far off");
    t.chain->Control(false, true, false, c);
    expectPoints({a, b, c}, "three cells");
    t.world.Frame();
    const Engine::MeshRenderer* mesh = t.chain->line_renderer.get();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->image, "LineChain") << "the shipped line is a chain";
    // Three points make two segments, and each link is a quad of four vertices.
    EXPECT_EQ(mesh->vertices.size(), 8u) << "a link a segment";
    EXPECT_EQ(mesh->tint, Rules::RealColors::Get(ItemColor::Red));
    EXPECT_EQ(mesh->order, MatchChainRule::kLineOrder);
    // Back onto the middle cell: the last cell leaves, and the line with it.
    t.chain->Control(false, true, false, b);
    EXPECT_EQ(t.StackCells(), (std::vector<int2>{{0, 1}, {1, 1}}));
    expectPoints({a, b}, "stepped back");
    // Two cells are still a chain, so this release spends the one move checked at the end.
    t.chain->Control(false, false, false, b);
    t.world.RunFrames(30);
    EXPECT_TRUE(linePoints().empty()) << "released";
    EXPECT_EQ(t.session->GetMovesCount(), 19);
}

TEST(MatchChainRule, TheLineTakesItsTypeAndSizeFromTheRulesValuesAndABadOneIsNamed) {
    struct Case {
        const char* text;
        float value;
        const char* problem;  // "" when it reads.
    };
    const Case cases[] = {
        {"Thread", 0.15f, ""},
        {"Brick", 0.3f, ""},
        {"Rope", 0.2f, "Rope"},
        {"Chain", 0.0f, "thickness"},
    };
    for (const Case& c : cases) {
        MatchChainRule rule;
        Level::LevelParameter row("line");
        row.Text = c.text;
        row.Float = c.value;
        auto read = rule.ReadPrototypeValues({row});
        // An empty problem text marks the rows that must read; for the others it is the word the
        // error has to contain.
        if (*c.problem == 0) {
            ASSERT_TRUE(read.ok()) << read.error();
            EXPECT_EQ(Rules::Line::NameOf(rule.lineType), c.text);
            EXPECT_FLOAT_EQ(rule.lineThickness, c.value);
        } else {
            ASSERT_FALSE(read.ok()) << c.text;
            EXPECT_NE(read.error().find(c.problem), std::string::npos) << read.error();
            // The fresh rule starts with Chain, so a refused "Rope" must leave that value and not
            // a half-read one.
            EXPECT_EQ(rule.lineType, Rules::ConnectionType::Chain) << "the rule is left as it was";
        }
    }
    Level::LevelParameter steps("lineSmooth");
    steps.Float = 500;
    EXPECT_NE(MatchChainRule().ReadPrototypeValues({steps}).error().find("lineSmooth"), std::string::npos);
    // The line a Brick rule builds for its chain.
    ChainTestWorld t;
    t.BuildChain(ChainLevel({"RRRB"}));
    // Changed before the first cell is fed, so the line made for this chain is already a brick
    // one.
    t.chain->lineType = Rules::ConnectionType::Brick;
    t.Feed({{0, 0}, {1, 0}, {2, 0}});
    t.world.Frame();
    ASSERT_NE(t.chain->line_renderer.get(), nullptr);
    EXPECT_EQ(t.chain->line_renderer->image, "LineBrick");
    EXPECT_EQ(t.chain->line_renderer->vertices.size(), 4u) << "three cells: a brick and a gap";
}

// The recipe's bomb flies from the field's bottom edge to its cell and is made when it lands; the
// release, and so the rule's Matching, lasts until then, with nothing falling meanwhile.
TEST(MatchChainRule, ARecipesBombFliesFromTheBottomEdgeAndIsMadeWhenItLands) {
    ChainTestWorld t;
    Engine::RoutineHandle release = t.ReleaseARecipesChain();
    auto flights = [] { return Kit::ILiveContent::GetAll<Contents::CollectionEffect>(); };
    ASSERT_TRUE(t.world.RunUntil([&] { return !flights().empty(); }, 2)) << "no flight started";
    Contents::CollectionEffect* flight = flights().front();
    // Held weakly because the effect may be gone after any frame; the loop below has to notice
    // that instead of following a dead pointer.
    Engine::WeakRef<Contents::CollectionEffect> flying(flight);
    EXPECT_EQ(flight->item, "BombA");
    EXPECT_EQ(flight->color, ItemColor::Red);
    // It starts under the middle of the bottom row, a cell down: between columns 0 and 4.
    const float cell = Level::Project::main()->slot_offset;
    // Halfway between columns 0 and 4 is the centre of column 2, in a field five cells wide.
    const Engine::Vector2 start = (t.CellCenter({0, 0}) + t.CellCenter({4, 0})) * 0.5f;
    const Engine::Vector3 at = flight->gameObject()->position();
    EXPECT_NEAR(at.x, start.x, 0.05f);
    EXPECT_NEAR(at.y, start.y - cell, 0.05f);
    // Read while the flight exists, to be compared with the bomb's cell after the effect has
    // landed.
    const Engine::Vector3 aim = flight->TargetPosition();
    EXPECT_EQ(ContentsNamed("BombA"), 0) << "no bomb before it lands";
    int frames = 0;
    // The limit of 600 frames is ten seconds, so a flight that does not land fails the count below
    // instead of hanging the run.
    while (flying.get() && !flying->reached() && frames < 600) {
        EXPECT_TRUE(t.world.scheduler().IsRunning(release)) << "the release waits for the flight";
        EXPECT_TRUE(Field::ISlotContent::IsGravityLocked()) << "nothing falls under the flight";
        EXPECT_EQ(ContentsNamed("BombA"), 0) << "frame " << frames;
        t.world.Frame();
        ++frames;
    }
    EXPECT_NEAR(frames, 30, 1) << "speed 2: half a second at 60 frames a second";
    // No frame is run between the landing and this check, so the bomb has to be made in the same
    // frame in which the flight arrives.
    ASSERT_EQ(ContentsNamed("BombA"), 1) << t.Picture();
    bool onTarget = false;
    for (Field::Slot* slot : Field::Slot::allActive()) {
        Field::ISlotContent* content = slot->GetCurrentContent();
        if (content && content->gameObject()->name() == "BombA") {
            EXPECT_EQ(content->colored()->color(), ItemColor::Red);
            const Engine::Vector3 cellAt = slot->gameObject()->position();
            onTarget = std::abs(cellAt.x - aim.x) < 1e-3f && std::abs(cellAt.y - aim.y) < 1e-3f;
        }
    }
    EXPECT_TRUE(onTarget) << "the bomb is made in the cell the flight went to";
    ASSERT_TRUE(t.world.RunUntil([&] { return !t.world.scheduler().IsRunning(release); }, 2));
    EXPECT_FALSE(t.chain->releasing);
}

TEST(MatchChainRule, ALevelEndingUnderTheFlightMakesNoBombAndEndsTheRelease) {
    ChainTestWorld t;
    Engine::RoutineHandle release = t.ReleaseARecipesChain();
    ASSERT_TRUE(
        t.world.RunUntil([] { return !Kit::ILiveContent::GetAll<Contents::CollectionEffect>().empty(); }, 2));
    // Five of the thirty frames the flight takes, so the field is removed while the bomb is in the
    // air.
    t.world.RunFrames(5);
    // The level's end removes the field, and with it the flight, the cells and the rule.
    Engine::WeakRef<MatchChainRule> rule(t.chain);
    t.field->RemoveField();
    // Twice the flight time, long enough for a landing that was wrongly left pending to show
    // itself.
    t.world.RunFrames(60);
    EXPECT_EQ(ContentsNamed("BombA"), 0);
    EXPECT_TRUE(Kit::ILiveContent::GetAll<Contents::CollectionEffect>().empty());
    EXPECT_FALSE(t.world.scheduler().IsRunning(release)) << "nothing waits for a flight that is gone";
    EXPECT_EQ(rule.get(), nullptr);
}

TEST(MatchChainRule, AFlightWhoseEffectIsKilledEndsTheReleaseWithoutABomb) {
    ChainTestWorld t;
    Engine::RoutineHandle release = t.ReleaseARecipesChain();
    ASSERT_TRUE(
        t.world.RunUntil([] { return !Kit::ILiveContent::GetAll<Contents::CollectionEffect>().empty(); }, 2));
    // Ends the effect without a landing. The release has to tell a flight that is gone from one
    // still under way, or the rule would stay in Matching for good.
    Kit::ILiveContent::GetAll<Contents::CollectionEffect>().front()->Kill();
    ASSERT_TRUE(t.world.RunUntil([&] { return !t.world.scheduler().IsRunning(release); }, 2))
        << "the release does not wait for a flight that is gone";
    EXPECT_FALSE(t.chain->releasing);
    EXPECT_EQ(ContentsNamed("BombA"), 0);
    t.world.RunFrames(10);
    EXPECT_FALSE(Field::ISlotContent::IsGravityLocked()) << "a killed flight holds no lock";
}

TEST(MatchChainRule, WithoutAnEffectThatCarriesTheBombItIsPlacedAtOnce) {
    // An empty name and a name with no prototype have to end alike: the bomb is made without a
    // flight and the release still finishes.
    for (const char* effect : {"", "NoSuchEffect"}) {
        ChainTestWorld t;
        Engine::RoutineHandle release = t.ReleaseARecipesChain(effect);
        ASSERT_TRUE(t.world.RunUntil([&] { return !t.world.scheduler().IsRunning(release); }, 2));
        EXPECT_EQ(ContentsNamed("BombA"), 1) << "effect \"" << effect << "\"";
        EXPECT_TRUE(Kit::ILiveContent::GetAll<Contents::CollectionEffect>().empty());
    }
}

}  // namespace

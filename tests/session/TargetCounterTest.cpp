// The goal counters' presentation: copies of a counter prototype drive their own number, picture and
// tick (not the prototype's), a colour counter repaints its picture, and panels lay counters out in a
// row that fits.

#include <gtest/gtest.h>

#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "kit/Content.h"
#include "level/ItemColorUtils.h"
#include "session/ColorCollectionGoal.h"
#include "session/GoalTestWorld.h"
#include "session/SessionInfo.h"
#include "session/TargetCounter.h"
#include "session/TargetPanel.h"

using namespace Kestrov;
using namespace Kestrov::GoalTests;
using Session::TargetCounter;
using Session::TargetCounterColor;

namespace {

// A counter prototype as the play scene authors one: a picture, a number and a hidden tick.
template <class T>
T* RegisterCounter(Kit::Content& registry, const std::string& name, const std::string& image) {
    // Builds the prototype with its picture, number and tick as children and returns the
    // prototype's own counter, not a copy, so a caller can still set fields on it before copies
    // are made.
    Engine::GameObject* prototype = registry.CreatePrototype(name, "Counters");
    T* counter = prototype->AddComponent<T>();
    auto* picture = Engine::GameObject::Create("Picture", prototype)->AddComponent<Engine::Sprite>();
    picture->image = image;
    auto* count = Engine::GameObject::Create("Count", prototype)->AddComponent<Engine::TextLabel>();
    Engine::GameObject* check = Engine::GameObject::Create("Check", prototype);
    check->SetActive(false);
    // The counter refers to parts inside its own prototype. A copy has to redirect these
    // references to its own children, or it would write its number onto the prototype.
    counter->picture = picture;
    counter->label = count;
    counter->check = check;
    Kit::Content::Initialize();
    return counter;
}

// The label must differ from the prototype's and sit below the copy. Value and tick are then
// driven on the copy and read back on both objects, because a reference still aimed at the
// prototype would change the prototype instead.
TEST(TargetCounterTest, ACopyOfAPrototypeShowsItsValueAndTickOnItsOwnParts) {
    GoalTestWorld t;
    TargetCounter* prototype = RegisterCounter<TargetCounter>(*t.content, "PlainCounter", "ChipAny");
    TargetCounter* copy = TargetCounter::Make("PlainCounter");
    ASSERT_NE(copy, prototype);
    ASSERT_NE(copy->label.get(), nullptr);
    EXPECT_NE(copy->label.get(), prototype->label.get()) << "the copy points at its own label";
    EXPECT_TRUE(copy->label->gameObject()->IsChildOf(copy->gameObject()));
    EXPECT_TRUE(copy->check->IsChildOf(copy->gameObject()));
    EXPECT_EQ(copy->picture->image, "ChipAny");

    copy->ShowValue("12");
    EXPECT_EQ(copy->label->text, "12");
    EXPECT_EQ(prototype->label->text, "") << "the prototype is untouched";

    copy->Complete();
    EXPECT_FALSE(copy->label->gameObject()->activeSelf()) << "the number is hidden";
    EXPECT_TRUE(copy->check->activeSelf()) << "the tick shows";
    EXPECT_FALSE(prototype->check->activeSelf());
}

// No prototype has this name, yet Make() still returns a counter, one without parts to write to.
// ShowValue() and Complete() must cope with that, and the state stays readable in the counter's
// own fields: "3", complete, and number not visible.
TEST(TargetCounterTest, ABareCounterStillCountsWithoutPresentation) {
    GoalTestWorld t;
    TargetCounter* bare = TargetCounter::Make("NoSuchCounter");
    bare->ShowValue("3");
    bare->Complete();
    EXPECT_EQ(bare->counter, "3");
    EXPECT_TRUE(bare->complete);
    EXPECT_FALSE(bare->counterVisible);
}

TEST(TargetCounterTest, ColourCountersShowTheChipOfTheirColourAndTickWhenCollected) {
    GoalTestWorld t;
    // A colour counter builds its image name from this prefix and its colour's name, which
    // replaces the authored ChipAny.
    RegisterCounter<TargetCounterColor>(*t.content, "ColorCounter", "ChipAny")->colorImagePrefix = "Chip";
    // The goal names the prototype its counters are copied from, so this is set before the level
    // with that goal is loaded.
    Kit::Content::GetPrototype<Session::ILevelGoal>("ColorCollectionGoal")->counter = "ColorCounter";
    // Three chips in a row with design colours 0, 2 and 1. The goal asks for two colours, colour 0
    // once and colour 1 four times, so colour 2 has no target and gets no counter.
    const std::string slots = Cell(0, 0, Chip("SimpleChip", 0)) + Cell(1, 0, Chip("SimpleChip", 2)) +
                              Cell(2, 0, Chip("SimpleChip", 1));
    t.LoadWithGoals(GoalDocument(
        3, 1, Goal("ColorCollectionGoal", Param("count", 2) + Param("count_0", 1) + Param("count_1", 4)),
        slots));
    auto* goal = GoalTestWorld::GoalOf<Session::ColorCollectionGoal>();
    ASSERT_NE(goal, nullptr);
    auto counters = GoalTestWorld::Subscribe(goal);
    ASSERT_EQ(counters.size(), 2u);
    for (TargetCounter* c : counters) {
        auto* colored = dynamic_cast<TargetCounterColor*>(c);
        ASSERT_NE(colored, nullptr);
        EXPECT_EQ(colored->picture->image, "Chip" + std::string(Level::ItemColorUtils::Name(colored->color)));
        EXPECT_EQ(colored->label->text, std::to_string(goal->colorTarget.at(colored->color)));
    }

    // The chip in (0, 0) has design colour 0, whose target is 1: collecting it completes that counter.
    const Level::ItemColor collected = t.At(0, 0)->color();
    // The colour is read before this call because the chip is gone afterwards. One chip meets the
    // target of 1, while the other colour still waits for four, so one counter swaps its number
    // for the tick and the other keeps its number.
    t.DestroyChipAt(0, 0);
    for (TargetCounter* c : counters) {
        const bool done = dynamic_cast<TargetCounterColor*>(c)->color == collected;
        EXPECT_EQ(c->check->activeSelf(), done);
        EXPECT_EQ(c->label->gameObject()->activeSelf(), !done);
    }
}

// One arrangement and its expected result. The row's first value is the spacing between counters,
// the second the width limit, where 0 means no limit.
struct RowCase {
    const char* name;
    int counters;
    Session::TargetPanel::Row row;
    std::vector<float> x;  // Expected local positions.
    float scale;
};

class TargetPanelRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(TargetPanelRowTest, CountersSitInARowCentredOnThePanelAndShrinkToFit) {
    GoalTestWorld t;
    const RowCase& c = GetParam();
    Engine::GameObject* panel = Engine::GameObject::Create("Panel");
    std::vector<TargetCounter*> counters;
    for (int i = 0; i < c.counters; ++i) counters.push_back(TargetCounter::Make(""));
    // Placing comes first: Arrange() sets positions and scales that are local to the panel.
    Session::TargetPanel::Place(panel, counters);
    Session::TargetPanel::Arrange(counters, c.row);
    ASSERT_EQ(counters.size(), c.x.size());
    for (size_t i = 0; i < counters.size(); ++i) {
        EXPECT_NEAR(counters[i]->gameObject()->localPosition.x, c.x[i], 1e-4) << "counter " << i;
        EXPECT_EQ(counters[i]->gameObject()->localPosition.y, 0);
        EXPECT_NEAR(counters[i]->gameObject()->localScale.x, c.scale, 1e-4);
        EXPECT_NEAR(counters[i]->gameObject()->localScale.y, c.scale, 1e-4);
    }
}

// Counter i of n sits at (i - (n - 1) / 2) x spacing x scale. Two need 2 x 1.25 = 2.5 units, which
// fits in 2.6, so they stay unscaled at -0.625 and 0.625. Three get a step of 1.25 x 0.69333 =
// 0.86667. Zero spacing takes no width, so nothing shrinks.
INSTANTIATE_TEST_SUITE_P(
    Rows, TargetPanelRowTest,
    ::testing::Values(RowCase{"OneCounterIsCentred", 1, {1.25f, 2.6f}, {0}, 1},
                      RowCase{"TwoFitAsTheyAre", 2, {1.25f, 2.6f}, {-0.625f, 0.625f}, 1},
                      // 3 x 1.25 = 3.75 units is wider than 2.6: everything shrinks by 2.6 / 3.75.
                      RowCase{"ThreeShrinkToTheWidth", 3, {1.25f, 2.6f}, {-0.86667f, 0, 0.86667f}, 0.69333f},
                      RowCase{"NoWidthLimitNeverShrinks", 3, {1, 0}, {-1, 0, 1}, 1},
                      RowCase{"NoSpacingKeepsAllAtZero", 2, {0, 2.6f}, {0, 0}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct LinesCase {
    const char* name;
    int counters;
    Session::TargetPanel::Row row;
    std::vector<std::pair<float, float>> at;  // Expected local positions (x, y).
    float scale;
};

class TargetPanelLinesTest : public ::testing::TestWithParam<LinesCase> {};

// Shrinking acts on the counters and on the step within a line, not on the distance between lines:
// at scale 0.8125 a step of 1.6 becomes 1.3, while two lines still sit 0.6 apart, at y 0.3 and
// -0.3.
TEST_P(TargetPanelLinesTest, CountersBeyondALineGoOnTheNextCentredTogether) {
    GoalTestWorld t;
    const LinesCase& c = GetParam();
    Engine::GameObject* panel = Engine::GameObject::Create("Panel");
    std::vector<TargetCounter*> counters;
    for (int i = 0; i < c.counters; ++i) counters.push_back(TargetCounter::Make(""));
    Session::TargetPanel::Place(panel, counters);
    Session::TargetPanel::Arrange(counters, c.row);
    // A case with the wrong number of positions stops here, before the loop can index past the end
    // of c.at.
    ASSERT_EQ(counters.size(), c.at.size());
    for (size_t i = 0; i < counters.size(); ++i) {
        EXPECT_NEAR(counters[i]->gameObject()->localPosition.x, c.at[i].first, 1e-4) << "counter " << i;
        EXPECT_NEAR(counters[i]->gameObject()->localPosition.y, c.at[i].second, 1e-4) << "counter " << i;
        EXPECT_NEAR(counters[i]->gameObject()->localScale.x, c.scale, 1e-4) << "counter " << i;
    }
}

// The row's third value is the number of counters per line, the fourth the distance between lines.
// Each line is centred on its own count: the third counter alone has x 0, but a fourth moves it to
// -0.65. A single counter needs 1.6 of the 2.6 units and keeps scale 1.
INSTANTIATE_TEST_SUITE_P(
    Lines, TargetPanelLinesTest,
    ::testing::Values(
        // Two per line of 1.6 = 3.2 units, shrunk to 2.6 (scale 0.8125, step 1.3).
        LinesCase{"TwoStayOnOneLine", 2, {1.6f, 2.6f, 2, 0.6f}, {{-0.65f, 0}, {0.65f, 0}}, 0.8125f},
        // The third starts a second line, centred under the first; the two lines sit 0.6 apart.
        LinesCase{"TheThirdGoesBelowCentred",
                  3,
                  {1.6f, 2.6f, 2, 0.6f},
                  {{-0.65f, 0.3f}, {0.65f, 0.3f}, {0, -0.3f}},
                  0.8125f},
        LinesCase{"FourMakeTwoFullLines",
                  4,
                  {1.6f, 2.6f, 2, 0.6f},
                  {{-0.65f, 0.3f}, {0.65f, 0.3f}, {-0.65f, -0.3f}, {0.65f, -0.3f}},
                  0.8125f},
        // One counter alone is not shrunk: the widest line sets the scale.
        LinesCase{"OneAloneKeepsItsSize", 1, {1.6f, 2.6f, 2, 0.6f}, {{0, 0}}, 1},
        // Three lines of one: the middle one on the panel's centre.
        LinesCase{"ThreeLinesOfOne", 3, {1, 0, 1, 0.5f}, {{0, 0.5f}, {0, 0}, {0, -0.5f}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

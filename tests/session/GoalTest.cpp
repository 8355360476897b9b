/*
 * Checks the goal kinds one by one on small boards: when they complete, how their counters follow,
 * how their state is written and read back, and how they steer gravity, the deep window and the
 * value of cells. Most tests build a level document from text, load it, destroy chips at known
 * cells and read the goal afterwards. Progress is restored in two steps, `Deserialize` turning a
 * record into goal parameters and `SetInfo` applying them with the session's colour mask. Some
 * tests set a goal's or the design's fields directly to reach a state without playing up to it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "level/Project.h"
#include "session/CollectionFlight.h"
#include "session/CollectionGoal.h"
#include "session/ColorCollectionGoal.h"
#include "session/FloodGoal.h"
#include "session/GoalTestWorld.h"
#include "session/GummyBearGoal.h"
#include "session/IngredientsGoal.h"
#include "session/StarsGoal.h"
#include "session/TimerGoal.h"

using namespace Kestrov;
using namespace Kestrov::GoalTests;
using Session::ILevelGoal;

namespace {

// Row 0: red, red, green plain chips. Row 1: a stone, a life buoy, an ingredient.
// Row 2: blue, a gummy bear over a yellow chip, blue.
std::string MixedSlots() {
    // The numbers 0 to 3 are red, green, blue and yellow in the design, before a mask is applied.
    // The cells asked for by the tests below depend on this layout.
    return Cell(0, 0, Chip("SimpleChip", 0)) + Cell(1, 0, Chip("SimpleChip", 0)) +
           Cell(2, 0, Chip("SimpleChip", 1)) + Cell(0, 1, Chip("StoneChip")) +
           Cell(1, 1, Chip("LifeBuoyChip")) + Cell(2, 1, Chip("IngredientChip")) +
           Cell(0, 2, Chip("SimpleChip", 2)) +
           Cell(1, 2, Chip("SimpleChip", 3) + "<c name=\"GummyBear\" type=\"2\"/>") +
           Cell(2, 2, Chip("SimpleChip", 2));
}

// One kind of goal with the steps that complete it. `name` appears in failure messages and also
// becomes part of the test's name.
struct CompletionCase {
    const char* name;
    std::string goal;
    std::function<void(GoalTestWorld&)> play;
};

class GoalCompletion : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(GoalCompletion, IsIncompleteAtTheStartAndCompleteAfterItsTargetsAreDestroyed) {
    const CompletionCase& c = GetParam();
    GoalTestWorld t;
    t.LoadWithGoals(GoalDocument(3, 3, c.goal, MixedSlots()));
    auto goals = GoalTestWorld::Goals();
    ASSERT_EQ(goals.size(), 1u);
    ILevelGoal* goal = goals.front();
    // Checked before `play` runs, since a goal that was complete from the start would pass the
    // check after it without proving anything.
    EXPECT_FALSE(goal->IsComplete()) << c.name;
    c.play(t);
    EXPECT_TRUE(goal->IsComplete()) << c.name << "\n" << t.Picture();
    EXPECT_FALSE(goal->IsFailed()) << c.name;
}

// The flood case starts at 2 on a board 3 rows high, and destroying the life buoy at (1, 1) raises
// it to the top. In the ingredient case, destroying the chip at (2, 1) counts as bringing it down.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, GoalCompletion,
    ::testing::Values(CompletionCase{"count of plain chips", Goal("CollectSimpleChip", Param("count", 2)),
                                     [](GoalTestWorld& t) {
                                         t.DestroyChipAt(0, 0);
                                         EXPECT_EQ(GoalTestWorld::GoalOf<Session::CollectionGoal>()->count,
                                                   1);
                                         // This chip is blue while the first was red: the goal
                                         // counts plain chips of any colour.
                                         t.DestroyChipAt(0, 2);
                                     }},
                      CompletionCase{"every stone", Goal("CollectStoneChip"),
                                     [](GoalTestWorld& t) { t.DestroyChipAt(0, 1); }},
                      CompletionCase{"colours",
                                     Goal("ColorCollectionGoal",
                                          Param("count", 2) + Param("count_0", 2) + Param("count_1", 1)),
                                     [](GoalTestWorld& t) {
                                         t.DestroyChipAt(0, 0);
                                         t.DestroyChipAt(2, 2);  // Blue is not asked for.
                                         t.DestroyChipAt(2, 0);
                                         EXPECT_FALSE(GoalTestWorld::Goals().front()->IsComplete())
                                             << "one red chip is left";
                                         t.DestroyChipAt(1, 0);
                                     }},
                      CompletionCase{"flood to the top", Goal("FloodGoal", Param("count", 2)),
                                     [](GoalTestWorld& t) { t.DestroyChipAt(1, 1); }},
                      CompletionCase{"free the gummy bear", Goal("GummyBearGoal"),
                                     [](GoalTestWorld& t) {
                                         // The bear is a separate content lying over a yellow
                                         // chip, so it is found by its prototype name and killed
                                         // itself, instead of destroying the chip in its cell.
                                         for (auto* bear : Kit::ILiveContent::GetAll<Field::ISlotContent>(
                                                  [](Field::ISlotContent* c) {
                                                      return ILevelGoal::IsOfPrototype(c, "GummyBear");
                                                  }))
                                             bear->Kill();
                                         t.world.RunFrames(2);
                                     }},
                      CompletionCase{"bring the ingredient down",
                                     Goal("IngredientsGoal", Param("target", 1) + Param("active", 1)),
                                     [](GoalTestWorld& t) { t.DestroyChipAt(2, 1); }},
                      CompletionCase{"third star", Goal("StarsGoal"),
                                     [](GoalTestWorld& t) {
                                         // The third star needs 30 points here, so 29 must not
                                         // complete the goal and one more must.
                                         t.session->AddScorePoint(29);
                                         EXPECT_FALSE(GoalTestWorld::Goals().front()->IsComplete());
                                         t.session->AddScorePoint(1);
                                     }}),
    [](const auto& info) {
        std::string name = info.param.name;
        // Parameter names in gtest may hold only letters, digits and underscores, so "third star"
        // becomes "third_star". The results must stay distinct. The cast is needed because
        // `isalnum` is undefined for negative char values.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(GoalTest, ACollectionStopsCountingAtZeroAndItsCounterCompletes) {
    GoalTestWorld t;
    t.LoadWithGoals(GoalDocument(3, 3, Goal("CollectSimpleChip", Param("count", 1)), MixedSlots()));
    auto* goal = GoalTestWorld::GoalOf<Session::CollectionGoal>();
    auto counters = GoalTestWorld::Subscribe(goal);
    ASSERT_EQ(counters.size(), 1u);
    EXPECT_EQ(counters[0]->counter, "1");
    t.DestroyChipAt(0, 0);
    // A second matching chip after the goal is reached: the count has to stay at 0 and not go to
    // -1.
    t.DestroyChipAt(1, 0);
    EXPECT_EQ(goal->count, 0) << "a target destroyed after the goal is reached is not counted";
    EXPECT_TRUE(counters[0]->complete);
    EXPECT_FALSE(counters[0]->counterVisible);
    EXPECT_EQ(counters[0]->lastClip, "Complete");
}

TEST(GoalTest, WithAnEffectTheCountChangesWhenEachEffectArrives) {
    GoalTestWorld t;
    t.LoadWithGoals(GoalDocument(3, 3, Goal("CollectSimpleChipFlying", Param("count", 3)), MixedSlots()));
    auto* goal = GoalTestWorld::GoalOf<Session::CollectionGoal>();
    auto counters = GoalTestWorld::Subscribe(goal);
    // Moves the counter away from the board, so the effects have a distance to cover and are still
    // flying when the test looks.
    counters[0]->gameObject()->SetPosition({10, 10, 0});
    // Two targets in one wave.
    t.At(0, 0)->chip()->StartDestroying();
    // The chips are only set off here and the frames are run by hand, which lets the test look at
    // the count while the effects are under way.
    t.At(1, 0)->chip()->StartDestroying();
    t.world.RunFrames(3);
    EXPECT_EQ(goal->count, 3) << "the effects are still flying";
    EXPECT_EQ(Kit::ILiveContent::Count<Session::CollectionFlight>(), 2);
    ASSERT_TRUE(
        t.world.RunUntil([] { return Kit::ILiveContent::Count<Session::CollectionFlight>() == 0; }, 5));
    // Both effects have arrived, so 3 has become 1. The count drops per arrival and not per
    // destroyed chip.
    EXPECT_EQ(goal->count, 1);
    EXPECT_EQ(counters[0]->counter, "1");
}

TEST(GoalTest, ColourTargetsFollowTheSessionsMaskAndSurviveTheResumeRecord) {
    GoalTestWorld t;
    // The design's red and green are played as blue and red.
    t.LoadWithGoals(GoalDocument(
        3, 3, Goal("ColorCollectionGoal", Param("count", 2) + Param("count_0", 4) + Param("count_1", 1)),
        MixedSlots(), "mask=\"2,0,1,3\""));
    auto* goal = GoalTestWorld::GoalOf<Session::ColorCollectionGoal>();
    // The mask is indexed by design colour: entry 0 holds 2, so the 4 of `count_0` goes to blue,
    // and entry 1 holds 0, so the 1 of `count_1` goes to red.
    EXPECT_EQ(goal->colorTarget.at(Level::ItemColor::Blue), 4);
    EXPECT_EQ(goal->colorTarget.at(Level::ItemColor::Red), 1);
    auto counters = GoalTestWorld::Subscribe(goal);
    ASSERT_EQ(counters.size(), 2u);

    // (0, 2) held design blue, played as green; (0, 0) design red, played as blue.
    t.DestroyChipAt(0, 0);
    EXPECT_EQ(goal->colorTarget.at(Level::ItemColor::Blue), 3);

    pugi::xml_document record;
    goal->Serialize(record.append_child("ColorCollectionGoal"));
    // Writing the counts in design order lets the mask be applied again on reading, just as it is
    // for a newly started level.
    EXPECT_STREQ(record.first_child().attribute("count").value(), "3,1")
        << "design order: red (played blue), green";

    Level::LevelGoalInfo resumed;
    // The record does not change a goal directly. It becomes parameters in `resumed`, and
    // `SetInfo` then maps them to the played colours of this session.
    goal->Deserialize(record.first_child(), resumed);
    Session::ColorCollectionGoal fresh;
    fresh.SetInfo(resumed, *t.session);
    EXPECT_EQ(fresh.colorTarget, goal->colorTarget) << "every colour gets its own target back";
}

TEST(GoalTest, AColourGoalWithNothingToCollectIsCompleteAtOnceAndWritesItsZeros) {
    GoalTestWorld t;
    t.LoadWithGoals(GoalDocument(3, 3,
                                 Goal("ColorCollectionGoal", Param("count", 3) + Param("count_0", 2) +
                                                                 Param("count_1", 0) + Param("count_2", 5)),
                                 MixedSlots()));
    auto* goal = GoalTestWorld::GoalOf<Session::ColorCollectionGoal>();
    pugi::xml_document record;
    goal->Serialize(record.append_child("g"));
    // The zero in the middle is kept, because a count belongs to its colour by position. Without
    // it the 5 would be read as green's.
    EXPECT_STREQ(record.first_child().attribute("count").value(), "2,0,5");
    // Entries that have reached zero stay in the map, so completion means that no target is above
    // zero, not that the map is empty.
    goal->colorTarget = {{Level::ItemColor::Red, 0}, {Level::ItemColor::Green, 0}};
    EXPECT_TRUE(goal->IsComplete());
}

TEST(GoalTest, ResumeRecordsGiveTheRunningStateBackAsGoalParameters) {
    struct Row {
        const char* goal;
        const char* attributes;  // Attributes of the goal's record element.
        std::vector<std::pair<const char*, int>> parameters;
    };
    // In the colour row, `count` is the number of list entries and not a sum. The unreadable "x"
    // becomes 0 but keeps its place, so the 5 still lands in `count_2`.
    const std::vector<Row> rows = {
        {"CollectSimpleChip", "count=\"7\"", {{"count", 7}}},
        {"FloodGoal", "count=\"4\"", {{"count", 4}}},
        {"IngredientsGoal", "target=\"3\" active=\"2\"", {{"target", 3}, {"active", 2}}},
        {"TimerGoal", "timer=\"42\"", {{"timer", 42}}},
        {"ColorCollectionGoal",
         "count=\"2,x,5\"",
         {{"count", 3}, {"count_0", 2}, {"count_1", 0}, {"count_2", 5}}},
    };
    GoalTestWorld t;
    for (const Row& row : rows) {
        // The registered prototype itself does the reading, with no level loaded: `Deserialize`
        // needs nothing but the element and the info it fills.
        auto* prototype = Kit::Content::GetPrototype<ILevelGoal>(row.goal);
        ASSERT_NE(prototype, nullptr) << row.goal;
        pugi::xml_document document;
        const std::string text = std::string("<g ") + row.attributes + "/>";
        ASSERT_TRUE(document.load_string(text.c_str()));
        Level::LevelGoalInfo info;
        prototype->Deserialize(document.first_child(), info);
        for (const auto& [name, value] : row.parameters) {
            // Asserted before the value is read, because a missing parameter is reported as null.
            ASSERT_NE(info.FindParameter(name), nullptr) << row.goal << " " << name;
            EXPECT_EQ(info.FindParameter(name)->Int(), value) << row.goal << " " << name;
        }
    }
}

TEST(GoalTest, RunningStateIsWrittenUnderTheParameterNames) {
    GoalTestWorld t;
    t.LoadWithGoals(GoalDocument(3, 3,
                                 Goal("CollectSimpleChip", Param("count", 5)) + Goal("CollectStoneChip") +
                                     Goal("IngredientsGoal", Param("target", 4) + Param("active", 2)) +
                                     Goal("TimerGoal", Param("timer", 90)) + Goal("StarsGoal"),
                                 MixedSlots()));
    pugi::xml_document document;
    pugi::xml_node goals = document.append_child("goals");
    // The element is named after the goal's prototype, so two entries of the same class stay
    // distinguishable, as with the plain chip and stone goals here.
    for (ILevelGoal* goal : GoalTestWorld::Goals())
        goal->Serialize(goals.append_child(ILevelGoal::PrototypeName(goal).c_str()));
    std::ostringstream text;
    // Raw format without a declaration gives one line, so the whole text can be compared,
    // including the order of goals and attributes. The stone and star goals write no attributes:
    // one follows the stones still on the field, the other the session's score.
    document.save(text, "", pugi::format_raw | pugi::format_no_declaration);
    EXPECT_EQ(text.str(),
              "<goals><CollectSimpleChip count=\"5\"/><CollectStoneChip/><IngredientsGoal target=\"4\" "
              "active=\"2\"/>"
              "<TimerGoal timer=\"90\"/><StarsGoal/></goals>");
}

TEST(GoalTest, TwoIngredientGoalsShareOneTarget) {
    GoalTestWorld t;
    t.LoadWithGoals(GoalDocument(3, 3,
                                 Goal("IngredientsGoal", Param("target", 2) + Param("active", 1)) +
                                     Goal("IngredientsGoal", Param("target", 2) + Param("active", 1)),
                                 MixedSlots()));
    // Both goals are there to notice the same ingredient, yet 2 has to become 1 and not 0.
    t.DestroyChipAt(2, 1);
    EXPECT_EQ(Session::IngredientsGoal::targetCount(), 1)
        << "one ingredient lowers the shared count once, not once per goal";
}

TEST(GoalTest, FloodTurnsGravityAroundUnderTheSurface) {
    GoalTestWorld t;
    std::string slots;
    for (int y = 0; y < 5; ++y) slots += Cell(0, y, Chip("SimpleChip", y % 2));
    t.LoadWithGoals(GoalDocument(1, 5, Goal("FloodGoal", Param("count", 2)), slots));
    // Invoked by hand because loading the goals does not raise this event here. The gravity
    // checked below is set up once the level starts.
    Level::Project::onLevelStart().Invoke();
    using Kit::Side;
    EXPECT_TRUE(t.At(0, 0)->HasFallingDirection());
    EXPECT_EQ(t.At(0, 0)->falling.front().first, Side::Top) << "below the surface contents float up";
    EXPECT_EQ(t.At(0, 0)->FallingTarget(Side::Top), t.At(0, 1));
    // With a count of 2, row 0 floats up, row 1 is the resting row, and rows 2 to 4 fall down as
    // usual.
    EXPECT_FALSE(t.At(0, 1)->HasFallingDirection()) << "the row under the surface stands";
    EXPECT_EQ(t.At(0, 2)->falling.front().first, Side::Bottom);
    EXPECT_EQ(t.At(0, 4)->falling.front().first, Side::Bottom);
    auto* goal = GoalTestWorld::GoalOf<Session::FloodGoal>();
    EXPECT_EQ(goal->TargetRows(), 5);
    goal->count = 3;
    // `count` was changed directly, so the falling directions have to be refreshed explicitly.
    // With 3, the resting row moves up from row 1 to row 2, and row 1 now floats.
    goal->ApplyFlood();
    EXPECT_FALSE(t.At(0, 2)->HasFallingDirection());
    EXPECT_EQ(t.At(0, 1)->falling.front().first, Side::Top);
}

TEST(GoalTest, AFloodOnADeepLevelIsCompleteAtTheDeepHeight) {
    GoalTestWorld t;
    std::string slots;
    for (int y = 0; y < 6; ++y) slots += Cell(0, y, Chip("SimpleChip", y % 2));
    t.LoadWithGoals(GoalDocument(1, 6, Goal("FloodGoal", Param("count", 29)), slots));
    // Only the goal's arithmetic matters here: the session's design is made 30 rows deep.
    t.session->design().deep = true;
    // The field itself stays 6 rows high. At a count of 29 the flood is well past the field but
    // still one row short of the deep height.
    t.session->design().deepHeight = 30;
    auto* goal = GoalTestWorld::GoalOf<Session::FloodGoal>();
    EXPECT_FALSE(goal->IsComplete());
    EXPECT_EQ(goal->GetDirection(), Session::DeepLevelDirection::Up);
    t.session->deepIndex = 20;
    // The result is a shift, not a new index: 29 - 20 - 3 gives 6, which would put the window's
    // start at row 26, three rows below the flood's count.
    EXPECT_EQ(goal->ChangeDeepIndex(), 29 - 20 - 3) << "the surface stays mid-window";
    goal->count = 30;
    EXPECT_TRUE(goal->IsComplete());
}

TEST(GoalTest, ACollectionSteersADeepWindowDownToItsRemainingTargets) {
    GoalTestWorld t;
    std::string slots;
    for (int y = 0; y < 4; ++y) slots += Cell(0, y, Chip(y == 1 ? "StoneChip" : "SimpleChip", 0));
    t.LoadWithGoals(GoalDocument(1, 4, Goal("CollectStoneChip"), slots));
    auto* goal = GoalTestWorld::GoalOf<Session::CollectionGoal>();
    EXPECT_EQ(goal->GetDirection(), Session::DeepLevelDirection::Down);
    EXPECT_EQ(goal->ChangeDeepIndex(), 0) << "a target stands in the window";
    // Switching the slot off takes the stone out of the window without moving or destroying it, so
    // the goal now has to look for it elsewhere.
    t.At(0, 1)->isActiveSlot = false;
    t.session->deepIndex = 5;
    // The shift is -6, which from index 5 would lead to -1. The goal returns the raw distance and
    // leaves keeping the window inside the field to its caller.
    EXPECT_EQ(goal->ChangeDeepIndex(), 1 - 2 - 5);
}

TEST(GoalTest, AssessmentsValueTheCellsEachGoalNeeds) {
    GoalTestWorld t;
    // Seven goals share one board, so the same cells can be valued from different sides. The
    // values are read without playing a move.
    t.LoadWithGoals(GoalDocument(3, 3,
                                 Goal("CollectStoneChip") +
                                     Goal("ColorCollectionGoal", Param("count", 1) + Param("count_0", 3)) +
                                     Goal("FloodGoal", Param("count", 0)) + Goal("GummyBearGoal") +
                                     Goal("IngredientsGoal", Param("target", 1)) + Goal("StarsGoal") +
                                     Goal("TimerGoal", Param("timer", 60)),
                                 MixedSlots()));
    struct Row {
        const char* goal;
        int x, y, expected;
    };
    // The ingredient stands at (2, 1). The cell below it is worth 10, since clearing it lets the
    // ingredient fall, while the cell above it is worth nothing. The flood goal puts 1000 on the
    // life buoy at (1, 1), far above the 1 for a plain chip. The timer gives its cell 0.
    const std::vector<Row> rows = {
        {"CollectStoneChip", 0, 1, 10 + 2},  // The stone counts 10 plus its destroy reward.
        {"CollectStoneChip", 0, 0, 1},       // A plain chip: its destroy reward only.
        {"ColorCollectionGoal", 0, 0, 1},    // Red is asked for.
        {"ColorCollectionGoal", 2, 0, 0},    // Green is not.
        {"FloodGoal", 1, 1, 1000},          {"FloodGoal", 0, 0, 1},        {"GummyBearGoal", 1, 2, 100},
        {"GummyBearGoal", 0, 2, 0},         {"IngredientsGoal", 2, 0, 10},  // The ingredient stands above.
        {"IngredientsGoal", 2, 2, 0},       {"StarsGoal", 1, 1, 3},        {"TimerGoal", 0, 0, 0},
    };
    for (const Row& row : rows) {
        ILevelGoal* goal = nullptr;
        // Goals are picked by prototype name, which works because each name occurs once in the
        // level above.
        for (ILevelGoal* g : GoalTestWorld::Goals())
            if (ILevelGoal::PrototypeName(g) == row.goal) goal = g;
        ASSERT_NE(goal, nullptr) << row.goal;
        EXPECT_EQ(goal->GetAssess(t.At(row.x, row.y)), row.expected)
            << row.goal << " at " << row.x << "," << row.y;
    }
}

TEST(GoalTest, NamesOfGoalClasses) {
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"ColorCollectionGoal", "Color Collection"},
        {"CollectionGoal", "Collection"},
        {"GummyBearGoal", "Gummy Bear"},
        {"TimerGoal", "Timer"},
        {"SimpleChip", ""},
        {"Goal", ""},
    };
    for (const auto& [type, name] : rows) {
        // The name drops the ending "Goal" and puts a space between the words, so "GummyBearGoal"
        // reads "Gummy Bear". A class without that ending, or with nothing before it, gives an
        // empty name.
        EXPECT_EQ(ILevelGoal::GetName(type), name) << type;
        // The way back is tried for real names only, since an empty one stands for several
        // classes.
        if (*name) {
            EXPECT_EQ(ILevelGoal::GetModeByName(name), type);
        }
    }
    // An unknown name gives an empty string, so the function does not simply add "Goal" to what it
    // is given.
    EXPECT_EQ(ILevelGoal::GetModeByName("Nothing"), "");
}

}  // namespace

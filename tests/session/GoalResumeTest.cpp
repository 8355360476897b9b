/*
 * Plays a few steps of a level with four kinds of goal, writes the session to its XML record,
 * rebuilds a session from it and compares the goals. The record carries the progress, while the
 * level's design comes from the `designSource` hook, so the hook must be set before `FromXml` is
 * called.
 */
#include <gtest/gtest.h>

#include "session/CollectionGoal.h"
#include "session/ColorCollectionGoal.h"
#include "session/GoalTestWorld.h"
#include "session/IngredientsGoal.h"
#include "session/SessionInfo.h"
#include "session/TimerGoal.h"

using namespace Kestrov;
using namespace Kestrov::GoalTests;

namespace {

template <class T>
T* GoalIn(Session::SessionInfo& session) {
    // Searches the session it is given, which lets the test tell the goals of the rebuilt session
    // from those of the first. Returns the first goal of the type, or null.
    for (auto& goal : session.GetGoals())
        if (auto* t = dynamic_cast<T*>(goal.get())) return t;
    return nullptr;
}

TEST(GoalResumeTest, ARebuiltSessionGoesOnWithTheGoalsWhereTheyStood) {
    GoalTestWorld t;
    const std::string document = GoalDocument(
        3, 3,
        Goal("CollectSimpleChip", Param("count", 5)) +
            Goal("ColorCollectionGoal", Param("count", 2) + Param("count_0", 4) + Param("count_1", 2)) +
            Goal("IngredientsGoal", Param("target", 3) + Param("active", 2)) +
            Goal("TimerGoal", Param("timer", 50)),
        Cell(0, 0, Chip("SimpleChip", 0)) + Cell(1, 0, Chip("SimpleChip", 1)) +
            Cell(2, 0, Chip("IngredientChip")) + Cell(0, 1, Chip("SimpleChip", 0)) +
            Cell(1, 1, Chip("SimpleChip", 2)) + Cell(2, 1, Chip("SimpleChip", 3)) +
            Cell(0, 2, Chip("SimpleChip", 1)) + Cell(1, 2, Chip("SimpleChip", 0)) +
            Cell(2, 2, Chip("SimpleChip", 2)),
        "mask=\"1,0,2,3\"");
    t.LoadWithGoals(document);
    t.DestroyChipAt(0, 0);  // Design red, played green: collection and the design's red count.
    t.DestroyChipAt(1, 0);  // Design green, played red.
    t.DestroyChipAt(2, 0);  // The ingredient.
    // Long enough for the timer to lose some time. The exact value is not assumed but read and
    // compared after the rebuild.
    t.RunSeconds(3.1);
    auto* timer = GoalIn<Session::TimerGoal>(*t.session);
    ASSERT_NE(timer, nullptr);
    const int timeLeft = timer->time;
    EXPECT_LT(timeLeft, 50);
    // A copy taken before the session is written, to compare the rebuilt goal with.
    const auto colours = GoalIn<Session::ColorCollectionGoal>(*t.session)->colorTarget;

    const std::string record = t.session->ToXml();
    auto design = Level::LevelDesign::Parse(document);
    ASSERT_TRUE(design.ok());
    // Answers with the same design for whatever level number it is asked.
    Session::SessionInfo::designSource() = [&](int) {
        return std::optional<Level::LevelDesign>(design.value());
    };
    auto rebuilt = Session::SessionInfo::FromXml(record);
    ASSERT_TRUE(rebuilt.ok()) << rebuilt.error();
    Session::SessionInfo& resumed = *rebuilt.value();

    // Five were asked for and two plain chips were destroyed. The ingredient does not count for
    // this goal.
    EXPECT_EQ(GoalIn<Session::CollectionGoal>(resumed)->count, 3);
    EXPECT_EQ(GoalIn<Session::ColorCollectionGoal>(resumed)->colorTarget, colours)
        << "each colour in play keeps its own target";
    // The two counts are static and shared by the ingredient goals, so they are read from the
    // class rather than from `resumed`. One ingredient brought down turned 3 into 2.
    EXPECT_EQ(Session::IngredientsGoal::targetCount(), 2);
    EXPECT_EQ(Session::IngredientsGoal::activeCount(), 2);
    EXPECT_EQ(GoalIn<Session::TimerGoal>(resumed)->time, timeLeft);
}

}  // namespace

// The visible window of a deep level: where it starts, and how the deep-level goal moves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "field/Slot.h"
#include "session/GoalTestWorld.h"
#include "session/SessionInfo.h"

namespace Kestrov::GoalTests {
namespace {

// A column 1 wide and 10 deep, 4 rows visible; stones (the collection goal's targets) stand at `stoneRows`.
std::string DeepColumn(const std::string& goal, std::vector<int> stoneRows) {
    std::string slots;
    for (int y = 0; y < 10; ++y) {
        const bool stone = std::find(stoneRows.begin(), stoneRows.end(), y) != stoneRows.end();
        slots += Cell(0, y, Chip(stone ? "StoneChip" : "SimpleChip", y % 2));
    }
    std::string doc = GoalDocument(1, 4, goal, slots);
    const std::string from = "deep=\"0\" deepHeight=\"12\"";
    doc.replace(doc.find(from), from.size(), "deep=\"1\" deepHeight=\"10\"");
    return doc;
}

std::vector<int> ActiveRows() {
    std::vector<int> rows;
    for (Field::Slot* slot : Field::Slot::allActive()) rows.push_back(slot->y());
    std::sort(rows.begin(), rows.end());
    return rows;
}

TEST(DeepWindowTest, StartsWhereItsGoalSteersFrom) {
    struct Row {
        const char* goal;
        int expectedIndex;
    } rows[] = {
        {"CollectStoneChip", 6},  // Travels down: starts at the far end, rows 6-9.
        {"FloodGoal", 0},         // Rises: starts at row 0.
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.goal);
        GoalTestWorld t;
        t.LoadWithGoals(DeepColumn(Goal(row.goal, Param("count", 2)), {0}));
        EXPECT_EQ(t.session->deepIndex, row.expectedIndex);
        EXPECT_EQ(t.session->activeArea().position.y, row.expectedIndex);
    }
}

TEST(DeepWindowTest, FollowsTheRemainingTargetsAndStopsAtTheEdge) {
    GoalTestWorld t;
    t.LoadWithGoals(DeepColumn(Goal("CollectStoneChip"), {1, 7}));
    ASSERT_EQ(t.session->deepIndex, 6);
    EXPECT_TRUE(t.session->DeepIndexUpdate(true)) << "forced: applies the start window";
    EXPECT_EQ(t.session->deepIndex, 6) << "a target stands in the window";
    EXPECT_EQ(ActiveRows(), (std::vector<int>{6, 7, 8, 9}));
    EXPECT_FALSE(t.session->DeepIndexUpdate(false));

    // Once the stone in the window is gone, the window travels to the one at row 1: (1 - 2 - 6) rows,
    // clamped at the field's edge (row 0).
    t.DestroyChipAt(0, 7);
    EXPECT_TRUE(t.session->DeepIndexUpdate(false));
    EXPECT_EQ(t.session->deepIndex, 0);
    EXPECT_EQ(ActiveRows(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(t.At(0, 1)->isActiveSlot);
    EXPECT_FALSE(t.At(0, 7)->isActiveSlot);
    EXPECT_FALSE(t.session->DeepIndexUpdate(false)) << "the target stands in the window again";
}

TEST(DeepWindowTest, AFlatLevelOrOneWithoutSteeringGoalNeverMoves) {
    {
        GoalTestWorld t;
        std::string slots;
        for (int y = 0; y < 4; ++y) slots += Cell(0, y, Chip("SimpleChip", y % 2));
        t.LoadWithGoals(GoalDocument(1, 4, Goal("CollectStoneChip"), slots));
        EXPECT_FALSE(t.session->DeepIndexUpdate(true));
        EXPECT_FALSE(t.session->DeepIndexUpdate(false));
    }
    {
        GoalTestWorld t;
        t.LoadWithGoals(DeepColumn(Goal("StarsGoal"), {1}));
        EXPECT_EQ(t.session->deepIndex, 6);
        EXPECT_FALSE(t.session->DeepIndexUpdate(false));
        EXPECT_EQ(t.session->deepIndex, 6);
    }
}

}  // namespace
}  // namespace Kestrov::GoalTests

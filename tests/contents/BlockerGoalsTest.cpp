// Goals that count blockers: a collection goal counts its blocker kind when one is destroyed (not
// when it only loses a layer), the gummy-bear goal counts bears of any prototype of the kind, and
// the layers and the blockers left are kept in the session's resume record.

#include <gtest/gtest.h>

#include "BlockerTestWorld.h"
#include "contents/Dirt.h"
#include "contents/Glass.h"
#include "contents/GummyBear.h"
#include "contents/LockBlock.h"
#include "contents/Sandwich.h"
#include "session/CollectionGoal.h"
#include "session/GummyBearGoal.h"
#include "session/TargetCounter.h"

namespace Kestrov::ContentsTests {
namespace {

using Kit::int2;

// Gives one goal element as text, so several can be joined with + to make a level with more than
// one goal.
std::string CountGoal(const std::string& type, int count) {
    return "<goal type=\"" + type + "\"><param name=\"count\" value=\"" + std::to_string(count) +
           "\"/></goal>";
}

// The hits are listed in order, and a cell may appear more than once when its blocker has several
// layers.
struct GoalCase {
    const char* name;
    std::string goal;
    std::map<int2, std::string> extras;
    std::map<int2, std::string> bigObjects;
    std::vector<int2> hitsBeforeTheLast;  // Direct hits that leave the goal incomplete.
    int2 lastHit;
};

class BlockerGoal : public ::testing::TestWithParam<GoalCase> {};

// Asks the goal after every hit, so a goal that completes too early fails at the hit that did it.
// A case with no earlier hits goes straight to the last one.
TEST_P(BlockerGoal, IsCompleteOnceItsBlockersAreDestroyed) {
    const GoalCase& c = GetParam();
    BlockerTestWorld w;
    w.BuildLevel({{"G.G.", "B.B.", "RGBY"}, c.extras, c.bigObjects, c.goal});
    auto goals = w.session->GetGoals();
    ASSERT_EQ(goals.size(), 1u);
    Session::ILevelGoal* goal = goals.front().get();
    EXPECT_FALSE(goal->IsComplete()) << c.name;
    for (int2 cell : c.hitsBeforeTheLast) {
        w.DirectHit(cell.x, cell.y);
        EXPECT_FALSE(goal->IsComplete()) << c.name << " after the hit at " << cell << "\n" << w.Picture();
    }
    w.DirectHit(c.lastHit.x, c.lastHit.y);
    EXPECT_TRUE(goal->IsComplete()) << c.name << "\n" << w.Picture();
}

// A hit takes one layer, and only the last layer's loss counts. For TwoGlasses, the hit at (1, 1)
// destroys the first glass, the first hit at (3, 1) leaves the other with one layer, and the
// second completes the goal of 2. The bear is placed at (2, 1) but hit at (3, 2), as any cell it
// covers will do.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BlockerGoal,
    ::testing::Values(
        GoalCase{"TwoIces",
                 CountGoal("CollectIce", 2),
                 {{{1, 1}, Block("Ice")}, {{3, 1}, Block("Ice")}},
                 {},
                 {{1, 1}},
                 {3, 1}},
        GoalCase{"ALockOfTwoLayers",
                 CountGoal("CollectLockBlock", 1),
                 {{{1, 2}, Block("LockBlock", 2, 0)}},
                 {},
                 {{1, 2}},
                 {1, 2}},
        GoalCase{"ASandwich",
                 CountGoal("CollectSandwich", 1),
                 {{{3, 2}, Block("Sandwich", 2)}},
                 {},
                 {{3, 2}},
                 {3, 2}},
        GoalCase{"TwoGlasses",
                 CountGoal("CollectGlass", 2),
                 {{{1, 1}, Modifier("Glass", 1)}, {{3, 1}, Modifier("Glass", 2)}},
                 {},
                 {{1, 1}, {3, 1}},
                 {3, 1}},
        GoalCase{"AGummyBear", "<goal type=\"GummyBearGoal\"/>", {}, {{{2, 1}, "GummyBear"}}, {}, {3, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BlockerGoalsTest, ACollectionOfDirtCountsTheDirtThatMatchesCleanAway) {
    BlockerTestWorld w;
    w.BuildLevel({{"GBGB", "RRRG"},
                  {{{0, 0}, Modifier("Dirt", 1)}, {{1, 0}, Modifier("Dirt", 2)}},
                  {},
                  CountGoal("CollectDirt", 2)});
    auto* goal = dynamic_cast<Session::CollectionGoal*>(w.session->GetGoals().front().get());
    ASSERT_NE(goal, nullptr);
    // The three reds in the bottom row match over both dirts at once: the one at (0, 0) goes from
    // 1 layer to none, the one at (1, 0) from 2 to 1.
    w.MatchAll();
    EXPECT_EQ(goal->count, 1) << "the thin dirt went, the thick one lost a layer";
    EXPECT_FALSE(goal->IsComplete());
}

TEST(BlockerGoalsTest, GlassSuitsOnlyACollectionOfItsOwnKindAndBearsOnlyTheirGoal) {
    BlockerTestWorld w;
    w.BuildLevel(
        {{"G.G.", "B.B.", "RGBY"},
         {{{1, 1}, Modifier("Glass", 1)}},
         {{{2, 1}, "GummyBear"}},
         CountGoal("CollectGlass", 1) + CountGoal("CollectIce", 1) + "<goal type=\"GummyBearGoal\"/>"});
    auto* glass = w.ModifierAt<Contents::Glass>(1, 1);
    auto* bear = Kit::ILiveContent::GetAll<Contents::GummyBear>().front();
    std::vector<bool> glassSuits, bearSuits;
    // The answers follow the order of the goals in the level: glass, ice, bear. Glass must refuse
    // the ice goal although both are collection goals, so the kind is compared and not just the
    // goal's class.
    for (const auto& goal : w.session->GetGoals()) {
        glassSuits.push_back(glass->IsCompatibleWithGoal(goal.get()));
        bearSuits.push_back(bear->IsCompatibleWithGoal(goal.get()));
    }
    EXPECT_EQ(glassSuits, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(bearSuits, (std::vector<bool>{false, false, true}));
}

TEST(BlockerGoalsTest, TheGummyBearGoalCountsABearOfAnotherPrototypeOfTheKind) {
    BlockerTestWorld w;
    // A wider bear filed under its own name.
    auto* wide =
        w.content->CreatePrototype("WideGummyBear", "GummyBear")->AddComponent<Contents::GummyBear>();
    // The size is set and Initialize run before the level is built, since the level refers to this
    // prototype by name.
    wide->size = {3, 1};
    Kit::Content::Initialize();
    w.BuildLevel(
        {{"GBGB", "....", "RGBY"}, {}, {{{0, 1}, "WideGummyBear"}}, "<goal type=\"GummyBearGoal\"/>"});
    auto* goal = Kit::ILiveContent::GetAll<Session::GummyBearGoal>().front();
    EXPECT_EQ(goal->LiveBears(), 1);
    // The bear starts at (0, 1) and is three cells wide, so it covers x 0 to 2. Cell (2, 1) is its
    // last one and (3, 1) lies just outside.
    EXPECT_EQ(goal->GetAssess(w.At(2, 1)), 100);
    EXPECT_EQ(goal->GetAssess(w.At(3, 1)), 0);
    w.DirectHit(2, 1);
    EXPECT_TRUE(goal->IsComplete());
}

// Damages some blockers, saves the session, reads it back and then builds a second field from the
// result. The hits take the lock from 3 layers to 2, the sandwich from 3 to 1, the glass from 3 to
// 2, and break the ice; the dirt is not hit and keeps its 3.
TEST(BlockerGoalsTest, TheResumeRecordKeepsTheLayersLeftAndTheBlockersStillStanding) {
    BlockerTestWorld w;
    const BlockerLevel level{{"G.G.", "B.B.", "RGBY"},
                             {{{1, 2}, Block("LockBlock", 3, 2)},
                              {{3, 2}, Block("Sandwich", 3)},
                              {{1, 1}, Modifier("Glass", 3)},
                              {{3, 1}, Block("Ice")},
                              {{0, 0}, Modifier("Dirt", 3)}},
                             {{{2, 1}, "GummyBear"}}};
    w.BuildLevel(level);
    for (int2 cell : {int2{1, 2}, int2{3, 2}, int2{3, 2}, int2{1, 1}, int2{3, 1}})
        w.DirectHit(cell.x, cell.y);
    const std::string record = w.session->ToXml();
    auto design = Level::LevelDesign::Parse(BlockerDocument(level));
    ASSERT_TRUE(design.ok());
    // The resumed session starts from the undamaged design, with every blocker at full layers, so
    // the lower numbers checked below can only come from the record.
    Session::SessionInfo::designSource() = [&](int) {
        return std::optional<Level::LevelDesign>(design.value());
    };
    auto resumed = Session::SessionInfo::FromXml(record);
    // The lambda refers to the local design, and the hook outlives this test. It is cleared before
    // the next ASSERT, because a failing ASSERT returns at once and would leave the hook pointing
    // at a dead variable.
    Session::SessionInfo::designSource() = nullptr;
    ASSERT_TRUE(resumed.ok()) << resumed.error();
    // Gives -1 when the cell has no entry of that name and 0 when the entry has no layer
    // parameter. The ice has no layers, so only -1 shows that its entry is gone; 0 would mean it
    // is still there.
    auto layerAt = [&](int2 cell, const std::string& name) -> int {
        for (const auto& slot : resumed.value()->design().slots)
            if (slot.position == cell)
                for (const auto& entry : slot.content)
                    if (entry.name == name) {
                        const auto* layer = entry.FindParameter("layer");
                        return layer ? layer->Int() : 0;
                    }
        return -1;
    };
    EXPECT_EQ(layerAt({1, 2}, "LockBlock"), 2);
    EXPECT_EQ(layerAt({3, 2}, "Sandwich"), 1);
    EXPECT_EQ(layerAt({1, 1}, "Glass"), 2);
    EXPECT_EQ(layerAt({0, 0}, "Dirt"), 3);
    EXPECT_EQ(layerAt({3, 1}, "Ice"), -1) << "the broken ice is not brought back";
    ASSERT_EQ(resumed.value()->design().bigObjects->size(), 1u);
    EXPECT_EQ(resumed.value()->design().bigObjects->front().content.name, "GummyBear");
    EXPECT_EQ(resumed.value()->design().bigObjects->front().position, (int2{2, 1}));

    // Built again from the record, the lock has its colour and its layers back.
    BlockerTestWorld again;
    again.session = resumed.value();
    // The field is built from the resumed session, so it has to be the current one before
    // CreateField starts.
    Session::SessionInfo::SetCurrent(again.session);
    Engine::RoutineHandle build = again.field->StartRoutine(again.field->CreateField());
    ASSERT_TRUE(again.world.RunUntil([&] { return !again.world.scheduler().IsRunning(build); }, 10));
    auto* lock = again.BlockAt<Contents::LockBlock>(1, 2);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->layer(), 2);
    EXPECT_EQ(lock->color(), Level::ItemColor::Blue);
    EXPECT_EQ(again.BlockAt<Contents::Sandwich>(3, 2)->PiecesLeft(), 1);
}

}  // namespace
}  // namespace Kestrov::ContentsTests

namespace Kestrov::ContentsTests {
namespace {

// Sets the session up by hand because BuildLevel would finish the field before the counter could
// be asked. While no bear is on the field yet, a count of live bears would be 0 and look like a
// finished goal, so the number has to come from the design.
TEST(BlockerGoalsTest, AGummyBearCounterShownWhileTheFieldIsBuiltCountsTheDesignsBears) {
    BlockerTestWorld w;
    auto design = Level::LevelDesign::Parse(BlockerDocument(
        {{"G.G.", "B.B.", "RGBY"}, {}, {{{2, 1}, "GummyBear"}}, "<goal type=\"GummyBearGoal\"/>"}));
    ASSERT_TRUE(design.ok()) << design.error();
    w.session = std::make_shared<Session::SessionInfo>(design.value());
    Session::SessionInfo::SetCurrent(w.session);
    auto* goal = dynamic_cast<Session::GummyBearGoal*>(w.session->GetGoals().front().get());
    ASSERT_NE(goal, nullptr);
    auto counters = goal->GetCurrentCounters(*w.session);
    ASSERT_EQ(counters.size(), 1u);
    goal->SubsribeToUpdate(counters.front());
    goal->ForceUpdateCounters();
    EXPECT_FALSE(goal->IsComplete()) << "no field yet, but the level has a bear";
    EXPECT_FALSE(counters.front()->complete);
    EXPECT_EQ(counters.front()->counter, "1");

    // The build spans frames and places multi-cell objects after the cells: the counter is refreshed
    // every frame of it, as the goal panel does.
    Engine::RoutineHandle build = w.field->StartRoutine(w.field->CreateField());
    ASSERT_TRUE(w.world.RunUntil(
        [&] {
            // Runs each time the condition is checked, so a count that drops to zero partway
            // through the build is caught. EXPECT is used because ASSERT returns without a value,
            // which a lambda returning bool does not allow.
            goal->ForceUpdateCounters();
            EXPECT_FALSE(counters.front()->complete) << "completed during the build";
            return !w.world.scheduler().IsRunning(build);
        },
        10));
    // From here the bear on the field is what counts: the number must still be 1 once play begins,
    // and the hit must then complete the goal.
    w.session->isPlaying.Set(true);
    goal->ForceUpdateCounters();
    EXPECT_EQ(counters.front()->counter, "1");
    w.DirectHit(2, 1);
    goal->ForceUpdateCounters();
    EXPECT_TRUE(counters.front()->complete);
}

// The other tests ask the goal at least once while the bear stands. Here its first question comes
// after the bear is gone, so it must not depend on having seen one; no live bears on a built field
// means done.
TEST(BlockerGoalsTest, ABearFreedBeforeTheGoalWasEverAskedStillCompletesIt) {
    BlockerTestWorld w;
    w.BuildLevel({{"G.G.", "B.B.", "RGBY"}, {}, {{{2, 1}, "GummyBear"}}, "<goal type=\"GummyBearGoal\"/>"});
    w.DirectHit(3, 2);
    auto* goal = Kit::ILiveContent::GetAll<Session::GummyBearGoal>().front();
    EXPECT_TRUE(goal->IsComplete());
}

}  // namespace
}  // namespace Kestrov::ContentsTests

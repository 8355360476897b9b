/*
 * Checks that the goal and bonus entries of the default prototype catalogue can be built by the
 * session's factories and found again by name. Entries are sorted by kind, handed to the matching
 * register function and then looked up through the content component. A second test passes classes
 * of the wrong family and expects nothing to be registered.
 */
#include <gtest/gtest.h>

#include "app/PrototypeCatalogue.h"
#include "engine/World.h"
#include "kit/Content.h"
#include "session/AirstrikeBonus.h"
#include "session/BombsBonus.h"
#include "session/CollectionGoal.h"
#include "session/RegisterBonusContents.h"
#include "session/RegisterGoalContents.h"

using namespace Kestrov;

namespace {

// Every goal and bonus entry of the shipped prototype file builds with the session's factories.
TEST(GoalPrototypesTest, TheShippedGoalAndBonusEntriesBuild) {
    Engine::World world(3);
    // `GameObject::Create` takes no world, so one has to be current before the first object is
    // made.
    world.MakeCurrent();
    auto* content = Engine::GameObject::Create("Scene")->AddComponent<Kit::Content>();
    auto catalogue = App::PrototypeCatalogue::LoadDefault();
    ASSERT_TRUE(catalogue.ok()) << catalogue.error();
    std::vector<Session::GoalPrototype> goals;
    std::vector<Session::BonusPrototype> bonuses;
    for (const auto& entry : catalogue.value().entries()) {
        if (entry.kind == App::PrototypeCatalogue::Kind::Goal)
            goals.push_back({entry.name, entry.className, entry.values});
        if (entry.kind == App::PrototypeCatalogue::Kind::Bonus)
            bonuses.push_back({entry.name, entry.className, entry.values});
    }
    // Guards the comparison below, which an empty list would pass with 0 equal to 0.
    ASSERT_FALSE(goals.empty());
    // The return value is the number of entries built, so a single entry that its factory refuses
    // makes the two numbers differ.
    EXPECT_EQ(Session::RegisterGoalContents(*content, goals), static_cast<int>(goals.size()));
    EXPECT_EQ(Session::RegisterBonusContents(*content, bonuses), static_cast<int>(bonuses.size()));

    auto* simple = Kit::Content::GetPrototype<Session::CollectionGoal>("CollectSimpleChip");
    ASSERT_NE(simple, nullptr);
    EXPECT_EQ(simple->target, "SimpleChip");
    // This goal works through a number to collect rather than through clearing every target from
    // the field.
    EXPECT_FALSE(simple->toDestroyAllTargets);
    auto* strike = Kit::Content::GetPrototype<Session::AirstrikeBonus>("AirstrikeBonus");
    ASSERT_NE(strike, nullptr);
    EXPECT_EQ(strike->bombsCount, 8);
    EXPECT_NE(Kit::Content::GetPrototype<Session::BombsBonus>("BombsBonus"), nullptr);
}

TEST(GoalPrototypesTest, AClassThatIsNoGoalOrBonusBuildsNothing) {
    Engine::World world(3);
    world.MakeCurrent();
    auto* content = Engine::GameObject::Create("Scene")->AddComponent<Kit::Content>();
    EXPECT_EQ(Session::RegisterGoalContents(*content, {{"Odd", "SimpleChip", {}}}), 0);
    // `CollectionGoal` is a real goal class but no bonus, so being known to the other factory is
    // not enough. The name "Odd" must stay unknown after both attempts.
    EXPECT_EQ(Session::RegisterBonusContents(*content, {{"Odd", "CollectionGoal", {}}}), 0);
    EXPECT_EQ(Kit::Content::GetPrototype("Odd"), nullptr);
}

}  // namespace

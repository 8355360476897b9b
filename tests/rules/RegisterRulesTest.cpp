/*
 * Builds rule prototypes from the shipped prototype file and checks the rules that come out of
 * them. Each test registers a factory for one rule, loads the catalogue, builds that entry into a
 * registry component and then emits a rule. The order matters: the world comes before its objects,
 * the factory before Build, and the finished prototype before Content is initialised and asked to
 * emit.
 */
#include <gtest/gtest.h>

#include "app/PrototypeCatalogue.h"
#include "engine/World.h"
#include "kit/Content.h"
#include "rules/MatchClickRule.h"
#include "rules/MatchThreeSwapRule.h"
#include "rules/RegisterRules.h"

using namespace Kestrov;

TEST(RegisterRules, TheShippedPrototypeFileBuildsTheSwapRuleWithItsValues) {
    Engine::World world(1);
    auto* registry = Engine::GameObject::Create("Content")->AddComponent<Kit::Content>();
    App::PrototypeCatalogue::RegisterFactory(
        "MatchThreeSwapRule", [](Engine::GameObject& prototype, const App::PrototypeCatalogue::Entry& entry) {
            // The entry's values go straight to the builder, and its error text ends up in the
            // test's output.
            auto built = Rules::BuildSwapRulePrototype(prototype, entry.values);
            EXPECT_TRUE(built.ok()) << built.error();
        });
    auto catalogue = App::PrototypeCatalogue::LoadDefault();
    ASSERT_TRUE(catalogue.ok()) << catalogue.error();
    ASSERT_NE(catalogue.value().Build("MatchThreeSwapRule", *registry), nullptr);
    Kit::Content::Initialize();
    auto* rule = Kit::Content::Emit<Rules::MatchThreeSwapRule>("MatchThreeSwapRule");
    ASSERT_NE(rule, nullptr);
    // Read from the emitted rule, so the file's values must come through both the build and the
    // emit.
    EXPECT_TRUE(rule->squares);
    EXPECT_EQ(rule->movesOfferCount, 5);
}

TEST(RegisterRules, TheClickRuleOfThePrototypeFileIsTheOneEveryCallerGets) {
    Engine::World world(1);
    auto* registry = Engine::GameObject::Create("Content")->AddComponent<Kit::Content>();
    App::PrototypeCatalogue::RegisterFactory(
        "MatchClickRule", [](Engine::GameObject& prototype, const App::PrototypeCatalogue::Entry& entry) {
            auto built = Rules::BuildClickRulePrototype(prototype, entry.values);
            EXPECT_TRUE(built.ok()) << built.error();
        });
    auto catalogue = App::PrototypeCatalogue::LoadDefault();
    ASSERT_TRUE(catalogue.ok()) << catalogue.error();
    const auto* entry = catalogue.value().Find("MatchClickRule");
    ASSERT_NE(entry, nullptr);
    // The window reads only the swap rule's entry and takes the click rule's tables from the code:
    // both must be the file's.
    EXPECT_EQ(entry->values, Rules::ClickRuleDefaults());
    ASSERT_NE(catalogue.value().Build("MatchClickRule", *registry), nullptr);
    Kit::Content::Initialize();
    auto* rule = Kit::Content::Emit<Rules::MatchClickRule>("MatchClickRule");
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->combinations.size(), 4u);
    // Index 2 is the third of the four entries, so the order of the table counts as well as its
    // contents.
    EXPECT_EQ(rule->combinations[2].bomb, "VerticalBomb");
    EXPECT_TRUE(rule->combinations[2].vert);
    EXPECT_EQ(rule->combinations[2].helper, "LineBombVertical");
}

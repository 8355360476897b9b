#include <gtest/gtest.h>

#include "app/PrototypeCatalogue.h"
#include "engine/World.h"
#include "kit/Content.h"
#include "rules/MatchThreeSwapRule.h"
#include "rules/RegisterRules.h"

using namespace Kestrov;

TEST(RegisterRules, TheShippedPrototypeFileBuildsTheSwapRuleWithItsValues) {
    Engine::World world(1);
    auto* registry = Engine::GameObject::Create("Content")->AddComponent<Kit::Content>();
    App::PrototypeCatalogue::RegisterFactory(
        "MatchThreeSwapRule", [](Engine::GameObject& prototype, const App::PrototypeCatalogue::Entry& entry) {
            auto built = Rules::BuildSwapRulePrototype(prototype, entry.values);
            EXPECT_TRUE(built.ok()) << built.error();
        });
    auto catalogue = App::PrototypeCatalogue::LoadDefault();
    ASSERT_TRUE(catalogue.ok()) << catalogue.error();
    ASSERT_NE(catalogue.value().Build("MatchThreeSwapRule", *registry), nullptr);
    Kit::Content::Initialize();
    auto* rule = Kit::Content::Emit<Rules::MatchThreeSwapRule>("MatchThreeSwapRule");
    ASSERT_NE(rule, nullptr);
    EXPECT_TRUE(rule->squares);
    EXPECT_EQ(rule->movesOfferCount, 5);
}

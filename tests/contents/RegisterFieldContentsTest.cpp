/*
 * Checks two ways of filling the prototype registry with the basic field contents. The first
 * registers them directly and finds them by name with built-in values. The second hands the same
 * builders to the catalogue as factories, builds prototypes from the shipped XML file and compares
 * them with its entries.
 */
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include "app/PrototypeCatalogue.h"
#include "contents/RegisterFieldContents.h"
#include "contents/SimpleChip.h"
#include "engine/World.h"
#include "field/SlotGenerator.h"
#include "kit/Content.h"

using namespace Kestrov;

namespace {

TEST(RegisterFieldContentsTest, RegistersTheSixFieldPrototypes) {
    Engine::World world{1};
    auto* registry = Engine::GameObject::Create("Scene")->AddComponent<Kit::Content>();
    Contents::RegisterFieldContents(*registry);
    for (const char* name :
         {"Slot", "SimpleChip", "Generator", "GeneratorExtended", "Wall", "AntiGravitation"})
        EXPECT_NE(Kit::Content::GetPrototype(name), nullptr) << name;
    EXPECT_FLOAT_EQ(Kit::Content::GetPrototype<Field::SlotGenerator>("Generator")->delay, 0.2f);
}

TEST(RegisterFieldContentsTest, TheBuildersServeTheShippedCatalogueWithItsValues) {
    Engine::World world{1};
    auto* registry = Engine::GameObject::Create("Scene")->AddComponent<Kit::Content>();
    // Factories are registered by class name before anything is built. Each keeps its own copy of
    // `build`, since the loop variable is gone by the time the catalogue calls it.
    for (auto& [className, build] : Contents::FieldPrototypeBuilders())
        App::PrototypeCatalogue::RegisterFactory(
            className, [build](Engine::GameObject& prototype, const App::PrototypeCatalogue::Entry& entry) {
                build(prototype, entry.values);
            });
    auto catalogue = App::PrototypeCatalogue::LoadFile(std::string(KESTROV_CONTENT_DIR) + "/prototypes.xml");
    ASSERT_TRUE(catalogue.ok()) << catalogue.error();
    ASSERT_NE(catalogue->Build("Generator", *registry), nullptr);
    ASSERT_NE(catalogue->Build("SimpleChip", *registry), nullptr);
    Kit::Content::Initialize();
    const auto* generator = Kit::Content::GetPrototype<Field::SlotGenerator>("Generator");
    ASSERT_NE(generator, nullptr);
    // The expected delay is read from the catalogue itself, so retuning the file does not break
    // the test.
    EXPECT_FLOAT_EQ(generator->delay, catalogue->Find("Generator")->Value("delay")->Float);
    EXPECT_EQ(Kit::Content::GetPrototype<Contents::SimpleChip>("SimpleChip")->destroyReward(), 1);
}

}  // namespace

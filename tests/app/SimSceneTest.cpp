#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/PrototypeCatalogue.h"
#include "app/SimScene.h"
#include "contents/BombChip.h"
#include "contents/LineExplosionEffect.h"
#include "contents/NodeEffect.h"
#include "contents/SimpleChip.h"
#include "engine/AnimationPlayer.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "field/AnimationEffect.h"
#include "field/ParticleEffect.h"
#include "field/TintedPicture.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "kit/Content.h"

using namespace Kestrov;

namespace {

class SimSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        logged = world.log().Subscribe([this](Engine::LogType type, const std::string& text) {
            if (type == Engine::LogType::Error) errors.push_back(text);
        });
        auto text = Engine::Resources::ReadFile(Engine::Resources::DefaultRoot() /
                                                App::PrototypeCatalogue::kFileName);
        ASSERT_TRUE(text.has_value());
        shippedText = *text;
    }
    void Build(const std::string& text) {
        auto catalogue = App::PrototypeCatalogue::Parse(text, "prototypes.xml");
        ASSERT_TRUE(catalogue.ok()) << catalogue.error();
        auto built = scene.Build(catalogue.value());
        ASSERT_TRUE(built.ok()) << built.error();
    }
    static int CountNamed(const std::string& name) {
        const auto names = Kit::Content::Names();
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }

    Engine::World world{3};
    Engine::ScopedConnection logged;
    std::vector<std::string> errors;
    std::string shippedText;
    App::SimScene scene;
};

// The bomb defaults fill in only what the file leaves out. A default the file does not name (the
// wide cross mix) used to leave the registry unindexed, so every default after it was made again.
TEST_F(SimSceneTest, TheShippedSceneMakesEveryPrototypeOnce) {
    Build(shippedText);
    for (const auto& error : errors) ADD_FAILURE() << "logged: " << error;
    for (const char* name : {"IMixableChipMix", "NodeEffect", "RocketEffect", "LineExplosionEffect",
                             "WideCrossExplosionMix", "SimpleBomb", "CrossExplosionMix", "ChipBurst", "Explosion"})
        EXPECT_EQ(CountNamed(name), 1) << name;
}

TEST_F(SimSceneTest, ThePrototypeFileValuesWinOverTheBombDefaults) {
    // The file's first strike (NodeEffect) slowed below its built-in 1.5.
    const std::string shipped = "<param name=\"speedMin\" value=\"1.5\"/>";
    std::string text = shippedText;
    const size_t at = text.find(shipped, text.find("<prototype name=\"NodeEffect\""));
    ASSERT_NE(at, std::string::npos);
    text.replace(at, shipped.size(), "<param name=\"speedMin\" value=\"0.75\"/>");
    Build(text);
    Engine::GameObject* prototype = Kit::Content::GetPrototype("NodeEffect");
    ASSERT_NE(prototype, nullptr);
    auto* effect = prototype->GetComponent<Contents::NodeEffect>();
    ASSERT_NE(effect, nullptr);
    EXPECT_FLOAT_EQ(effect->speed.min, 0.75f);
    EXPECT_EQ(CountNamed("NodeEffect"), 1);
}

// The shipped effects are shaped by the file: the chip burst's tinted particles, the explosion's and
// the beam's pictures with their "Effect" clips; the chips and bombs name them.
TEST_F(SimSceneTest, TheShippedEffectsHaveTheirPicturesAndClipsAndTheContentsNameThem) {
    Build(shippedText);
    for (const auto& error : errors) ADD_FAILURE() << "logged: " << error;
    auto* burst = Kit::Content::GetPrototype<Field::ParticleEffect>("ChipBurst");
    ASSERT_NE(burst, nullptr);
    const auto systems = burst->gameObject()->GetComponentsInChildren<Engine::ParticleSystem>(true);
    ASSERT_FALSE(systems.empty());
    EXPECT_GT(systems.front()->count, 0);
    EXPECT_FALSE(burst->gameObject()->GetComponentsInChildren<Field::TintedPicture>(true).empty())
        << "the burst takes the chip's colour";
    for (const char* name : {"Explosion", "LineExplosionEffect"}) {
        auto* effect = Kit::Content::GetPrototype<Field::AnimationEffect>(name);
        ASSERT_NE(effect, nullptr) << name;
        auto* player = effect->gameObject()->GetComponent<Engine::AnimationPlayer>();
        ASSERT_NE(player, nullptr) << name;
        EXPECT_GT(player->Length(Field::AnimationEffect::clipName), 0.1f) << name;
        EXPECT_FALSE(effect->gameObject()->GetComponentsInChildren<Engine::Sprite>(true).empty()) << name;
    }
    EXPECT_NE(Kit::Content::GetPrototype<Contents::LineExplosionEffect>("LineExplosionEffect"), nullptr);
    EXPECT_EQ(Kit::Content::GetPrototype<Contents::SimpleChip>("SimpleChip")->destroyingEffect, "ChipBurst");
    EXPECT_EQ(Kit::Content::GetPrototype<Contents::BombChip>("HorizontalBomb")->destroyingEffect,
              "LineExplosionEffect");
    EXPECT_EQ(Kit::Content::GetPrototype<Contents::BombChip>("SimpleBomb")->destroyingEffect, "Explosion");
}

}  // namespace

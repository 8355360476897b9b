/*
 * Builds the simulator's scene from the shipped prototype file, or from an edited copy of it, and
 * inspects the prototypes that end up in the Kit::Content registry. The fixture reads the file as
 * text; a test may replace one parameter in that text, then Build parses it into a catalogue and
 * hands the catalogue to SimScene. Lookups by name come after that, since the registry is filled
 * by the build. One test skips SimScene and registers the effect factories itself, to see the same
 * effects with their pictures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/PrototypeCatalogue.h"
#include "app/SimScene.h"
#include "contents/BombChip.h"
#include "contents/RegisterBombContents.h"
#include "contents/RegisterEffectContents.h"
#include "contents/LineExplosionEffect.h"
#include "contents/NodeEffect.h"
#include "contents/SimpleChip.h"
#include "engine/AnimationPlayer.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "field/AnimationEffect.h"
#include "field/IEffect.h"
#include "field/SlotGenerator.h"
#include "field/SlotGeneratorExtended.h"
#include "field/ParticleEffect.h"
#include "field/TintedPicture.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "kit/Content.h"
#include "rules/LevelRule.h"
#include "session/RegisterSessionEffects.h"

using namespace Kestrov;

namespace {

// Members are destroyed in reverse order, so the scene goes before the world it was built in. The
// world must stay the first member.
class SimSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Errors are collected instead of failing at once, so that a test can choose to report
        // them after its build. The subscription is made before any build, so errors logged while
        // prototypes are made are caught too.
        logged = world.log().Subscribe([this](Engine::LogType type, const std::string& text) {
            if (type == Engine::LogType::Error) errors.push_back(text);
        });
        auto text = Engine::Resources::ReadFile(Engine::Resources::DefaultRoot() /
                                                App::PrototypeCatalogue::kFileName);
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on
        // shippedText being filled.
        ASSERT_TRUE(text.has_value());
        shippedText = *text;
    }
    void Build(const std::string& text) {
        auto catalogue = App::PrototypeCatalogue::Parse(text, "prototypes.xml");
        // ASSERT in a helper returns from the helper only: the failure is recorded, but the
        // calling test goes on after Build.
        ASSERT_TRUE(catalogue.ok()) << catalogue.error();
        auto built = scene.Build(catalogue.value());
        ASSERT_TRUE(built.ok()) << built.error();
    }
    static int CountNamed(const std::string& name) {
        const auto names = Kit::Content::Names();
        // Counts entries rather than asking whether one exists: 0 means the name was not made, and
        // 2 means a default was made on top of the file's entry.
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
    for (const char* name :
         {"IMixableChipMix", "NodeEffect", "RocketEffect", "LineExplosionEffect", "WideCrossExplosionMix",
          "SimpleBomb", "CrossExplosionMix", "ChipBurst", "Explosion"})
        EXPECT_EQ(CountNamed(name), 1) << name;
}

// The rules call their score bonuses by name; a name the prototype does not list pays nothing.
TEST_F(SimSceneTest, TheShippedRulesPayEveryScoreBonusTheyCall) {
    Build(shippedText);
    struct Case {
        const char* rule;
        std::vector<std::string> bonuses;
    };
    const std::vector<Case> cases = {
        {"MatchThreeSwapRule", {"Mix", "Multimatch", "Megamatch"}},
        {"MatchClickRule", {"Mix"}},
    };
    for (const Case& c : cases) {
        auto* rule = Kit::Content::GetPrototype<Rules::LevelRule>(c.rule);
        // Without this stop a missing rule prototype would be dereferenced two lines below.
        ASSERT_NE(rule, nullptr) << c.rule;
        std::map<std::string, int> points;
        for (const auto& bonus : rule->scoreBonus) points.emplace(bonus.name, bonus.score);
        for (const std::string& name : c.bonuses)
            EXPECT_GT(points[name], 1) << c.rule << " " << name;
    }
    auto* swap = Kit::Content::GetPrototype<Rules::LevelRule>("MatchThreeSwapRule");
    ASSERT_NE(swap, nullptr);
    std::map<std::string, int> points;
    for (const auto& bonus : swap->scoreBonus) points.emplace(bonus.name, bonus.score);
    // Both names were checked by the loop above, so this compares real scores and not two zeros.
    EXPECT_LT(points["Multimatch"], points["Megamatch"]) << "ten matches in a move pay more than six";
}

TEST_F(SimSceneTest, ThePrototypeFileValuesWinOverTheBombDefaults) {
    // The file's first strike (NodeEffect) slowed below its built-in 1.5.
    const std::string shipped = "<param name=\"speedMin\" value=\"1.5\"/>";
    std::string text = shippedText;
    // The same parameter text may stand in other entries, so the search starts at the NodeEffect
    // entry. If that entry is gone the inner find gives npos, the outer one then finds nothing,
    // and the assert stops the test before the replace.
    const size_t at = text.find(shipped, text.find("<prototype name=\"NodeEffect\""));
    ASSERT_NE(at, std::string::npos);
    text.replace(at, shipped.size(), "<param name=\"speedMin\" value=\"0.75\"/>");
    Build(text);
    Engine::GameObject* prototype = Kit::Content::GetPrototype("NodeEffect");
    ASSERT_NE(prototype, nullptr);
    auto* effect = prototype->GetComponent<Contents::NodeEffect>();
    ASSERT_NE(effect, nullptr);
    // The number differs from the built-in 1.5, so it can only have come from the edited text.
    EXPECT_FLOAT_EQ(effect->speed.min, 0.75f);
    // One entry shows that the defaults found the file's prototype and did not add a second of the
    // same name.
    EXPECT_EQ(CountNamed("NodeEffect"), 1);
}

// The field's own contents (cell, chip, generators, walls) and the blockers are made from the file too:
// a generator's delay in the file is the one played with, and no name is made twice.
TEST_F(SimSceneTest, TheFieldContentsTakeTheFilesValues) {
    // The match covers two lines, including the line break and the indent, so reformatting this
    // entry in the shipped file makes the search fail.
    const std::string shipped = "<prototype name=\"Generator\" class=\"SlotGenerator\" kind=\"modifier\">\n"
                                "    <param name=\"delay\" value=\"0.1\"/>";
    std::string text = shippedText;
    // Build does not change the text, so this position still holds for the replace further down.
    const size_t at = text.find(shipped);
    ASSERT_NE(at, std::string::npos) << "the shipped generator entry";
    Build(text);
    EXPECT_FLOAT_EQ(Kit::Content::GetPrototype<Field::SlotGenerator>("Generator")->delay, 0.1f);
    // The extended generator has an entry name of its own and is looked up by its own component
    // type, so its delay is checked separately.
    EXPECT_FLOAT_EQ(Kit::Content::GetPrototype<Field::SlotGeneratorExtended>("GeneratorExtended")->delay, 0.1f);
    for (const auto& error : errors) ADD_FAILURE() << "logged: " << error;
    for (const char* name : {"Slot", "SimpleChip", "Generator", "GeneratorExtended", "Wall", "AntiGravitation",
                             "Ice", "LockBlock", "GummyBear", "SimpleBomb"})
        EXPECT_EQ(CountNamed(name), 1) << name;

    // A delay of 0.1 could not be told from an equal built-in value, so the scene is made a second
    // time with 0.35. It gets its own world, made current by the scope, so that the lookup below
    // reads the second build and not the first.
    App::SimScene again;
    Engine::World other{4};
    Engine::WorldScope scope(other);
    text.replace(at, shipped.size(),
                 "<prototype name=\"Generator\" class=\"SlotGenerator\" kind=\"modifier\">\n"
                 "    <param name=\"delay\" value=\"0.35\"/>");
    auto catalogue = App::PrototypeCatalogue::Parse(text, "prototypes.xml");
    ASSERT_TRUE(catalogue.ok()) << catalogue.error();
    ASSERT_TRUE(again.Build(catalogue.value()).ok());
    EXPECT_FLOAT_EQ(Kit::Content::GetPrototype<Field::SlotGenerator>("Generator")->delay, 0.35f);
}

// The simulator draws nothing: its effects are made without pictures, so they cost no copying and
// animating, while the chips and bombs still name them (and emit them, which the contents' tests
// show changes no result).
TEST_F(SimSceneTest, TheSimulatorsEffectsHaveNoPicturesAndTheContentsNameThem) {
    Build(shippedText);
    for (const auto& error : errors) ADD_FAILURE() << "logged: " << error;
    // An effect still has to exist here, with its IEffect component, since the chips and bombs
    // refer to it by name. What must be absent are the parts that only serve drawing: children,
    // particle systems and an animation player.
    for (const char* name : {"ChipBurst", "Explosion", "LineExplosionEffect", "ScoreEffect"}) {
        Engine::GameObject* prototype = Kit::Content::GetPrototype(name);
        ASSERT_NE(prototype, nullptr) << name;
        EXPECT_NE(prototype->GetComponent<Field::IEffect>(), nullptr) << name;
        EXPECT_EQ(prototype->childCount(), 0u) << name;
        EXPECT_TRUE(prototype->GetComponentsInChildren<Engine::ParticleSystem>(true).empty()) << name;
        EXPECT_EQ(prototype->GetComponent<Engine::AnimationPlayer>(), nullptr) << name;
    }
    // The names are kept on the chip and bomb prototypes, so they are the same in the simulator
    // and in the window.
    EXPECT_EQ(Kit::Content::GetPrototype<Contents::SimpleChip>("SimpleChip")->destroyingEffect, "ChipBurst");
    EXPECT_EQ(Kit::Content::GetPrototype<Contents::BombChip>("HorizontalBomb")->destroyingEffect,
              "LineExplosionEffect");
    EXPECT_EQ(Kit::Content::GetPrototype<Contents::BombChip>("SimpleBomb")->destroyingEffect, "Explosion");
}

// In the window the file shapes them: the chip burst's tinted particles, the explosion's, the
// beam's and the popup's pictures with their "Effect" clips.
TEST(ShippedEffectsTest, TheFileGivesTheEffectsTheirPicturesAndClips) {
    Engine::World world{5};
    // Errors fail this test at the moment they are logged. The connection is held in a variable
    // because a scoped connection ends the subscription when it is destroyed.
    Engine::ScopedConnection logged =
        world.log().Subscribe([](Engine::LogType type, const std::string& text) {
            if (type == Engine::LogType::Error) ADD_FAILURE() << "logged: " << text;
        });
    auto catalogue = App::PrototypeCatalogue::LoadDefault();
    ASSERT_TRUE(catalogue.ok()) << catalogue.error();
    // SimScene is not used here, so the test supplies the registry component itself.
    auto* registry = Engine::GameObject::Create("Scene")->AddComponent<Kit::Content>();
    // Adapts the two factory shapes: the register functions hand over a factory that takes a
    // prototype and its values, while the catalogue calls one with a prototype and the whole
    // entry. The factory is captured by copy because the catalogue calls the inner lambda later,
    // after the sink has returned.
    auto sink = [](const std::string& className, Contents::EffectFactory factory) {
        App::PrototypeCatalogue::RegisterFactory(
            className, [factory](Engine::GameObject& prototype, const App::PrototypeCatalogue::Entry& entry) {
                factory(prototype, entry.values);
            });
    };
    // All three registrations come before the loop below, because Build needs a factory for the
    // class each entry names.
    Contents::RegisterEffectContents(sink);
    Session::RegisterSessionEffects(sink);
    Contents::RegisterBombContents(sink);
    for (const auto& entry : catalogue.value().entries()) {
        // Only effect factories were registered above, so entries of other kinds are passed over.
        if (entry.kind != App::PrototypeCatalogue::Kind::Effect) continue;
        EXPECT_NE(catalogue.value().Build(entry.name, *registry), nullptr) << entry.name;
    }
    // Runs once the loop has added its prototypes and before the first lookup by name.
    Kit::Content::Initialize();

    auto* burst = Kit::Content::GetPrototype<Field::ParticleEffect>("ChipBurst");
    ASSERT_NE(burst, nullptr);
    const auto systems = burst->gameObject()->GetComponentsInChildren<Engine::ParticleSystem>(true);
    ASSERT_FALSE(systems.empty());
    // A particle system with a count of 0 would exist but emit nothing, so presence alone is not
    // enough.
    EXPECT_GT(systems.front()->count, 0);
    EXPECT_FALSE(burst->gameObject()->GetComponentsInChildren<Field::TintedPicture>(true).empty())
        << "the burst takes the chip's colour";
    for (const char* name : {"Explosion", "LineExplosionEffect", "ScoreEffect"}) {
        Engine::GameObject* effect = Kit::Content::GetPrototype(name);
        ASSERT_NE(effect, nullptr) << name;
        auto* player = effect->GetComponent<Engine::AnimationPlayer>();
        ASSERT_NE(player, nullptr) << name;
        // Asks for the length of the clip under the name AnimationEffect plays, so a clip that is
        // misnamed or practically empty does not pass.
        EXPECT_GT(player->Length(Field::AnimationEffect::clipName), 0.1f) << name;
    }
    EXPECT_NE(Kit::Content::GetPrototype<Contents::LineExplosionEffect>("LineExplosionEffect"), nullptr);
    EXPECT_FALSE(
        Kit::Content::GetPrototype("Explosion")->GetComponentsInChildren<Engine::Sprite>(true).empty());
    EXPECT_NE(Kit::Content::GetPrototype("ScoreEffect")->GetComponentInChildren<Engine::TextLabel>(true),
              nullptr);
}

// The chain rule's bomb effect is a name of the file: one that is no effect carrying an item is
// refused when the scene is made, with the name.
TEST_F(SimSceneTest, AChainBombEffectThatCarriesNothingIsRefusedByName) {
    const std::string shipped = "<param name=\"bombEmittionEffect\">CollectionEffect</param>";
    // Two ways to be wrong: NoSuchEffect is not in the file at all, while Explosion exists but
    // carries no item. Both must give the same kind of error.
    for (const char* name : {"NoSuchEffect", "Explosion"}) {
        std::string text = shippedText;
        const size_t at = text.find(shipped);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, shipped.size(),
                     "<param name=\"bombEmittionEffect\">" + std::string(name) + "</param>");
        auto catalogue = App::PrototypeCatalogue::Parse(text, "prototypes.xml");
        ASSERT_TRUE(catalogue.ok()) << catalogue.error();
        App::SimScene bad;
        // Each pass builds in a world of its own, so what a refused build leaves behind cannot
        // affect the next name.
        Engine::World other{5};
        Engine::WorldScope scope(other);
        auto built = bad.Build(catalogue.value());
        ASSERT_FALSE(built.ok()) << name;
        // The error has to give both the parameter and the bad value, so that whoever edits the
        // file can find the entry.
        EXPECT_NE(built.error().find(std::string("bombEmittionEffect \"") + name), std::string::npos)
            << built.error();
    }
}

}  // namespace

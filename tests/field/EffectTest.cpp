// Effects: played once (by a caller or when the engine starts them), complete by their kind's rule,
// killed then only when they ask for it, placed under the field, recoloured, and the particle
// effect's one seed for all its systems.
#include <gtest/gtest.h>

#include <functional>

#include "engine/AnimationPlayer.h"
#include "engine/ParticleSystem.h"
#include "field/AnimationEffect.h"
#include "field/FieldTestWorld.h"
#include "field/IEffect.h"
#include "field/ParticleEffect.h"
#include "field/TintedPicture.h"

using namespace Kestrov;
using FieldTests::FieldTestWorld;

namespace {

// An effect that counts its launches and is complete when told.
class CountingEffect : public Field::IEffect {
    KESTROV_COMPONENT(CountingEffect)
public:
    int launches = 0;
    bool complete = false;
    bool IsComplete() const override { return complete; }
    void Launch() override { ++launches; }
};

Engine::AnimationClip Clip(const char* name, float seconds) {
    Engine::AnimationClip clip;
    clip.name = name;
    Engine::AnimationTrack track;
    track.property = Engine::AnimationTrack::Property::Scale;
    track.keys = {{0, {0.2f, 0.2f, 1}}, {seconds, {1.4f, 1.4f, 1}}};
    clip.tracks.push_back(track);
    return clip;
}

// Prototypes: "Animated" (an animation effect with a 0.5 s "Effect" clip), "Bare" (one without a
// player), "Burst" (a particle effect: a system on its object, 0.2 s + 0.6 s, and one on an
// inactive child, 0 s + 0.3 s), and the same three with `killAfterLifetime` off.
class EffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (bool kill : {true, false}) {
            const std::string suffix = kill ? "" : "Kept";
            auto* animated = t.content->CreatePrototype("Animated" + suffix);
            animated->AddComponent<Engine::AnimationPlayer>()->AddClip(Clip("Effect", 0.5f));
            animated->AddComponent<Field::AnimationEffect>()->killAfterLifetime = kill;
            auto* bare = t.content->CreatePrototype("Bare" + suffix);
            bare->AddComponent<Field::AnimationEffect>()->killAfterLifetime = kill;
            auto* burst = t.content->CreatePrototype("Burst" + suffix);
            auto* own = burst->AddComponent<Engine::ParticleSystem>();
            own->duration = 0.2f;
            own->lifetimeMin = own->lifetimeMax = 0.6f;
            auto* child = Engine::GameObject::Create("Sparks", burst);
            child->SetActive(false);
            auto* sparks = child->AddComponent<Engine::ParticleSystem>();
            sparks->duration = 0;
            sparks->lifetimeMin = sparks->lifetimeMax = 0.3f;
            burst->AddComponent<Field::ParticleEffect>()->killAfterLifetime = kill;
        }
        t.content->CreatePrototype("Counting")->AddComponent<CountingEffect>();
        Kit::Content::Initialize();
        t.Load(FieldTests::LevelDocument(1, 1, "<slot position=\"(0, 0)\"/>"));
    }
    FieldTestWorld t;
};

TEST_F(EffectTest, EachKindIsCompleteByItsOwnRuleAndIsKilledThenOnlyWhenItAsks) {
    struct Case {
        const char* prototype;
        double completeAfter;  // Game seconds after the play.
        bool killed;
    };
    const Case cases[] = {
        {"Animated", 0.5, true},  // When its clip ends.
        {"AnimatedKept", 0.5, false},
        {"Bare", 0.0, true},  // No player: nothing plays, complete at once.
        {"BareKept", 0.0, false},
        {"Burst", 0.8, true},  // At the death time: the longest system's duration.
        {"BurstKept", 0.8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prototype);
        Field::IEffect* effect = Field::IEffect::Emit(c.prototype, {1, 2, 0});
        ASSERT_NE(effect, nullptr);
        Engine::WeakRef<Field::IEffect> live(effect);
        const double start = t.world.clock().time();
        effect->Play();
        if (c.completeAfter > 0) {
            t.world.RunUntil([&] { return t.world.clock().time() - start >= c.completeAfter - 0.02; }, 5);
            ASSERT_TRUE(live.get());
            EXPECT_FALSE(effect->IsComplete()) << "one frame before";
        }
        t.world.RunUntil([&] { return t.world.clock().time() - start >= c.completeAfter + 0.02; }, 5);
        t.world.Frame();
        ASSERT_EQ(live.get() != nullptr, !c.killed);
        if (live.get()) {
            EXPECT_TRUE(effect->IsComplete());
            EXPECT_TRUE(
                Kit::ILiveContent::Contains<Field::IEffect>([&](Field::IEffect* e) { return e == effect; }));
            effect->Kill();
            t.world.Frame();
        }
    }
    EXPECT_EQ(Kit::ILiveContent::Count<Field::IEffect>(), 0);
}

TEST_F(EffectTest, PlayRunsOnceWhetherACallerOrTheEngineStartsTheEffect) {
    auto* played = Kit::Content::Emit<CountingEffect>("Counting");
    played->Play();
    played->Play();
    EXPECT_EQ(played->launches, 1);
    EXPECT_TRUE(played->isStarted);
    t.world.RunFrames(2);
    EXPECT_EQ(played->launches, 1) << "the engine's start does not play it again";

    auto* started = Kit::Content::Emit<CountingEffect>("Counting");
    EXPECT_EQ(started->launches, 0);
    t.world.Frame();
    EXPECT_EQ(started->launches, 1) << "an effect nobody played plays when its object starts";
    started->Play();
    EXPECT_EQ(started->launches, 1);

    // A copy of a playing effect is a new effect: it plays once of its own.
    auto* copy = played->gameObject()->Clone()->GetComponent<CountingEffect>();
    EXPECT_FALSE(copy->isStarted);
    copy->Play();
    EXPECT_EQ(copy->launches, 2) << "the copy's count started from the original's";
}

TEST_F(EffectTest, AParentlessEffectGoesUnderTheFieldKeepingItsPlaceAndOneWithAParentStays) {
    Engine::GameObject* folder = t.field->sceneFolder.get();
    ASSERT_NE(folder, nullptr);
    folder->localPosition = {3, 1, 0};
    Field::IEffect* loose = Field::IEffect::Emit("Bare", {1, 2, 0});
    loose->Play();
    EXPECT_EQ(loose->gameObject()->parent(), folder);
    EXPECT_EQ(loose->gameObject()->position(), (Engine::Vector3{1, 2, 0}));

    auto* holder = Engine::GameObject::Create("Holder");
    Field::IEffect* held = Field::IEffect::Emit("Bare", {0, 0, 0}, holder);
    held->Play();
    EXPECT_EQ(held->gameObject()->parent(), holder);
}

TEST_F(EffectTest, AnUnknownOrNonEffectNameEmitsNothing) {
    EXPECT_EQ(Field::IEffect::Emit("", {}), nullptr);
    EXPECT_EQ(Field::IEffect::Emit("NoSuchEffect", {}), nullptr);
    EXPECT_EQ(Field::IEffect::Emit("SimpleChip", {}), nullptr);
}

TEST_F(EffectTest, AParticleEffectGivesAllItsSystemsOneSeedAndStartsThem) {
    auto* burst = dynamic_cast<Field::ParticleEffect*>(Field::IEffect::Emit("Burst", {}));
    ASSERT_NE(burst, nullptr);
    auto systems = burst->gameObject()->GetComponentsInChildren<Engine::ParticleSystem>(true);
    ASSERT_EQ(systems.size(), 2u);
    burst->Play();
    for (Engine::ParticleSystem* system : systems) {
        EXPECT_EQ(system->seed, burst->seed);
        EXPECT_TRUE(system->isPlaying()) << "the inactive child's system is started too";
    }
    EXPECT_NEAR(burst->deathTime, t.world.clock().time() + 0.8, 1e-6) << "the longest system: 0.2 s + 0.6 s";

    // Each burst draws a seed of its own.
    auto* second = dynamic_cast<Field::ParticleEffect*>(Field::IEffect::Emit("Burst", {}));
    second->Play();
    EXPECT_NE(second->seed, burst->seed);
}

TEST(EffectRandomTest, ShowingEffectsLeavesTheGamesRandomSourceAlone) {
    // Two worlds with one seed; only one shows bursts. The game's next draws must agree.
    auto draws = [](bool withEffects) {
        FieldTestWorld t(99);
        auto* burst = t.content->CreatePrototype("Burst");
        burst->AddComponent<Engine::ParticleSystem>();
        burst->AddComponent<Field::ParticleEffect>();
        Kit::Content::Initialize();
        if (withEffects)
            for (int i = 0; i < 5; ++i) Field::IEffect::Emit("Burst", {})->Play();
        t.world.RunFrames(3);
        return std::vector<uint64_t>{t.world.random().NextU64(), t.world.random().NextU64()};
    };
    EXPECT_EQ(draws(true), draws(false));
}

TEST_F(EffectTest, RepaintRecoloursEveryTintedPictureUnderTheEffectInactiveOnesToo) {
    auto* effect = Field::IEffect::Emit("Burst", {});
    auto* own = effect->gameObject()->AddComponent<Field::TintedPicture>();
    auto* sparks = effect->gameObject()->FindChild("Sparks")->AddComponent<Field::TintedPicture>();
    effect->Repaint(Level::ItemColor::Blue);
    EXPECT_EQ(own->color, Level::ItemColor::Blue);
    EXPECT_EQ(sparks->color, Level::ItemColor::Blue);
    EXPECT_EQ(effect->gameObject()->GetComponent<Engine::ParticleSystem>()->tint,
              Field::TintedPicture::ColorOf(Level::ItemColor::Blue));
    effect->Repaint(Level::ItemColor::Universal);
    EXPECT_EQ(effect->gameObject()->GetComponent<Engine::ParticleSystem>()->tint, Engine::Color::White())
        << "a colour that is no shade gives white";
}

}  // namespace

// The particle system is a pure function of its seed and the time since its play began; the draw
// list turns its living particles into sprite commands.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Camera.h"
#include "engine/DrawList.h"
#include "engine/ParticleSystem.h"
#include "engine/World.h"

using namespace Kestrov::Engine;

namespace {

// Each test gets a new fixture, so the world and both buffers start clean; Evaluate and Current
// replace what a buffer held.
class ParticleSystemTest : public ::testing::Test {
protected:
    // With these values the births end at 0.1 s and the last possible death is at 0.1 + 0.5 = 0.6
    // s; the ages and frame counts in the tests below depend on both.
    ParticleSystem* MakeSystem(int32_t seed, GameObject* parent = nullptr) {
        auto* system = GameObject::Create("Burst", parent)->AddComponent<ParticleSystem>();
        system->count = 6;
        system->duration = 0.1f;
        system->lifetimeMin = 0.3f;
        system->lifetimeMax = 0.5f;
        system->speedMin = 1;
        system->speedMax = 3;
        system->gravity = -4;
        system->seed = seed;
        return system;
    }
    World world{1};
    std::vector<ParticleSystem::Particle> a, b;
};

// Compares by index, so the order of the particles counts too. The length check comes first
// because the loop indexes y by the size of x.
bool SameParticles(const std::vector<ParticleSystem::Particle>& x,
                   const std::vector<ParticleSystem::Particle>& y) {
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (!(x[i].position == y[i].position) || x[i].size != y[i].size || !(x[i].color == y[i].color))
            return false;
    return true;
}

TEST_F(ParticleSystemTest, OneSeedGivesOnePictureAndAnotherSeedAnother) {
    ParticleSystem* first = MakeSystem(12345);
    ParticleSystem* twin = MakeSystem(12345);
    ParticleSystem* other = MakeSystem(-98765);
    // The ages fall during the births, just after the last one, and late but before 0.3 s, when
    // the first particle could die.
    for (double age : {0.05, 0.12, 0.25}) {
        first->Evaluate(age, a);
        twin->Evaluate(age, b);
        EXPECT_TRUE(SameParticles(a, b)) << "age " << age;
        // Only b is overwritten here; a still holds the first system's particles for the
        // comparison.
        other->Evaluate(age, b);
        EXPECT_FALSE(SameParticles(a, b)) << "age " << age;
    }
}

TEST_F(ParticleSystemTest, ParticlesAreBornOverTheDurationFadeAndAreGoneAfterTheLongestLife) {
    ParticleSystem* system = MakeSystem(7);
    struct Case {
        double age;
        size_t alive;
    };
    // Six particles born 0.02 s apart over 0.1 s, each living 0.3 to 0.5 s.
    for (const Case& c : {Case{0.0, 1}, Case{0.05, 3}, Case{0.11, 6}, Case{0.29, 6}, Case{0.61, 0}}) {
        // At 0.05 s the particles born at 0, 0.02 and 0.04 s are out, so 3; at 0.29 s even the
        // oldest is below the shortest life of 0.3 s, so still 6.
        system->Evaluate(c.age, a);
        EXPECT_EQ(a.size(), c.alive) << "age " << c.age;
    }
    // All six live at both ages, so index i means the same particle in a and in b.
    system->Evaluate(0.11, a);
    system->Evaluate(0.25, b);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_LT(b[i].color.a, a[i].color.a) << "particle " << i << " fades";
        EXPECT_LT(b[i].size, a[i].size) << "particle " << i << " shrinks to its end size";
    }
    EXPECT_FLOAT_EQ(system->Duration(), 0.6f);
}

TEST_F(ParticleSystemTest, PlaysFromTheGameTimeOfPlayUntilItsDurationHasPassed) {
    ParticleSystem* system = MakeSystem(3);
    EXPECT_FALSE(system->isPlaying());
    system->Current(a);
    EXPECT_TRUE(a.empty()) << "nothing shows before a play";
    // Time passes before the play, so a system that counted from the world's start instead of from
    // Play would fail below.
    world.RunFrames(10);
    system->Play();
    EXPECT_TRUE(system->isPlaying());
    system->Current(a);
    EXPECT_EQ(a.size(), 1u) << "the first particle leaves at once";
    world.RunFrames(35);  // 0.58 s
    EXPECT_TRUE(system->isPlaying());
    // 37 frames in all make about 0.617 s, just past the 0.6 s at which the longest possible life
    // ends.
    world.RunFrames(2);
    EXPECT_FALSE(system->isPlaying());
    system->Current(a);
    EXPECT_TRUE(a.empty());
}

TEST_F(ParticleSystemTest, TheDrawListShowsEachLivingParticleAsASpriteOfTheSystemsImageAndOrder) {
    auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
    // The size is half the view's height, so 16 units span the 960 pixels.
    camera->orthographicSize = 8;  // 60 pixels per unit on 960.
    auto* holder = GameObject::Create("Effect");
    holder->localPosition = {2, 0, 0};
    ParticleSystem* system = MakeSystem(11, holder);
    system->image = "Circle";
    system->order = 5;
    system->tint = Color(1, 0, 0, 1);
    DrawList list;
    list.Build(world, {540, 960});
    EXPECT_EQ(list.Count(DrawCommand::Kind::Sprite), 0u);
    system->Play();
    list.Build(world, {540, 960});
    ASSERT_EQ(list.Count(DrawCommand::Kind::Sprite), 6u)
        << "one command per particle of the play, so the list keeps its length while it plays";
    int visible = 0;
    for (const DrawCommand& c : list.commands)
        if (c.kind == DrawCommand::Kind::Sprite && c.color.a > 0) ++visible;
    EXPECT_EQ(visible, 1) << "the particles not yet born are transparent";
    world.RunFrames(7);  // 0.12 s: all six born.
    list.Build(world, {540, 960});
    ASSERT_EQ(list.Count(DrawCommand::Kind::Sprite), 6u);
    system->Current(a);
    for (size_t i = 0; i < a.size(); ++i) {
        // One other command stands ahead of the sprites, so particle i is found at i + 1.
        const DrawCommand& c = list.commands[i + 1];
        EXPECT_EQ(c.image, "Circle");
        EXPECT_EQ(c.order, 5);
        // Positions from Current leave out the holder's offset of 2, and screen y grows downwards
        // from the centre (270, 480). A particle at (0.5, 1) lands at (270 + 2.5 * 60, 480 - 60) =
        // (420, 420).
        EXPECT_NEAR(c.center.x, 270 + (2 + a[i].position.x) * 60, 0.01f);
        EXPECT_NEAR(c.center.y, 480 - a[i].position.y * 60, 0.01f);
        EXPECT_NEAR(std::fabs(c.size.x), a[i].size * 60, 0.01f);
        EXPECT_FLOAT_EQ(c.color.a, a[i].color.a);
        EXPECT_FLOAT_EQ(c.color.r, 1);
    }
    // Only about 0.12 s of the play has passed, so the empty list comes from the inactive holder
    // and not from the play's end.
    holder->SetActive(false);
    list.Build(world, {540, 960});
    EXPECT_EQ(list.Count(DrawCommand::Kind::Sprite), 0u) << "an inactive effect draws nothing";
    // Active again before the second of frames, so that this time only the finished play can empty
    // the list.
    holder->SetActive(true);
    world.RunFrames(60);
    list.Build(world, {540, 960});
    EXPECT_EQ(list.Count(DrawCommand::Kind::Sprite), 0u) << "a finished play draws nothing";
}

}  // namespace

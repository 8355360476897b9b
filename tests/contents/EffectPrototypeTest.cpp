// Shaping effect prototypes from their values: what each value makes, and a clear error naming the
// value for each kind of mistake a designer can make in the file.
#include <gtest/gtest.h>

#include "contents/EffectPrototype.h"
#include "engine/AnimationPlayer.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/World.h"
#include "field/AnimationEffect.h"
#include "field/TintedPicture.h"

using namespace Kestrov;

namespace {

// Fills both halves of a value: words go in Text and the number in Float. The order value carries
// just its 7, while the particles value carries its words and a Float of 6, which comes back as
// the particle count.
Level::LevelParameter Param(const char* name, const char* text, float value = 0) {
    Level::LevelParameter p(name);
    p.Text = text;
    p.Float = value;
    return p;
}

// Members are built in declaration order, so the world exists before the object, and the object
// before the component added to it. GoogleTest makes a new fixture for each test, so parts shaped
// in one test do not carry over to the next.
class EffectPrototypeTest : public ::testing::Test {
protected:
    Engine::World world{1};
    Engine::GameObject* object = Engine::GameObject::Create("Effect");
    Field::AnimationEffect* effect = object->AddComponent<Field::AnimationEffect>();
};

TEST_F(EffectPrototypeTest, SpritesParticlesAndTracksMakeTheirPartsAndTheEffectClip) {
    // The ring has no "order" word and takes the effect's 7; the sparkle's own "order 9" wins over
    // it.
    auto shaped = Contents::EffectPrototype::Configure(
        *effect,
        {Param("order", "", 7), Param("sprite", "Ring size 2 1 at 0.5 -0.5 tinted", 1.4f),
         Param("sprite", "Sparkle order 9", 0.8f),
         Param("particles", "Circle name . life 0.2 0.4 speed 1 3 size 0.1 0.2 gravity -2 tinted", 6),
         Param("scale", "Ring 0:0.2 0.3:1.5,2"), Param("alpha", ". 0:1 0.5:0"),
         Param("killAfterLifetime", "", 0)});
    // Stops the test on an error, because the lines below follow pointers to parts that would not
    // have been made.
    ASSERT_TRUE(shaped.ok()) << shaped.error();
    Engine::GameObject* ring = object->FindChild("Ring");
    ASSERT_NE(ring, nullptr);
    auto* sprite = ring->GetComponent<Engine::Sprite>();
    EXPECT_EQ(sprite->image, "Ring");
    EXPECT_EQ(sprite->size, (Engine::Vector2{2, 1}));
    EXPECT_EQ(sprite->order, 7) << "the effect's order";
    EXPECT_EQ(ring->localPosition, (Engine::Vector3{0.5f, -0.5f, 0}));
    ASSERT_NE(ring->GetComponent<Field::TintedPicture>(), nullptr);
    EXPECT_EQ(object->FindChild("Sparkle")->GetComponent<Engine::Sprite>()->order, 9);
    EXPECT_EQ(object->FindChild("Sparkle")->GetComponent<Field::TintedPicture>(), nullptr);

    auto* particles = object->GetComponent<Engine::ParticleSystem>();
    ASSERT_NE(particles, nullptr) << "\".\" puts the system on the effect's own object";
    EXPECT_EQ(particles->count, 6);
    EXPECT_EQ(particles->image, "Circle");
    // "life 0.2 0.4" gives the least and then the greatest, so the maximum is the second number;
    // "speed 1 3" likewise has 1 as its minimum.
    EXPECT_FLOAT_EQ(particles->lifetimeMax, 0.4f);
    EXPECT_FLOAT_EQ(particles->speedMin, 1);
    EXPECT_FLOAT_EQ(particles->gravity, -2);

    auto* player = object->GetComponent<Engine::AnimationPlayer>();
    ASSERT_NE(player, nullptr);
    // The clip lasts until the latest key of its tracks: the scale ends at 0.3 and the alpha at
    // 0.5, so the length is 0.5.
    EXPECT_FLOAT_EQ(player->Length(Field::AnimationEffect::clipName), 0.5f);
    EXPECT_FALSE(effect->killAfterLifetime);

    // Only the tinted parts take a colour: the ring and the particles, not the sparkle.
    for (Field::IColorTinted* tinted : object->GetComponentsInChildren<Field::IColorTinted>(true))
        tinted->SetTint(Level::ItemColor::Green);
    const Engine::Color green = Field::TintedPicture::ColorOf(Level::ItemColor::Green);
    EXPECT_EQ(sprite->tint, green);
    EXPECT_EQ(particles->tint, green);
    EXPECT_EQ(object->FindChild("Sparkle")->GetComponent<Engine::Sprite>()->tint, Engine::Color::White());
}

TEST_F(EffectPrototypeTest, AMistakeNamesTheValueAndWhatIsWrong) {
    struct Case {
        Level::LevelParameter value;
        const char* message;  // A part of the error.
    };
    // In "0.5:1 0.2:0" both keys are well formed, but 0.2 comes after 0.5, so a key that goes back
    // in time gets the same message as a malformed one.
    const Case cases[] = {
        {Param("sprite", "", 1), "\"sprite\" needs an image name"},
        {Param("sprite", "Ring size 2", 1), "\"sprite\" (Ring size 2): size needs a number"},
        {Param("sprite", "Ring at x 1", 1), "at needs a number, not \"x\""},
        {Param("sprite", "Ring glow", 1), "unknown word \"glow\""},
        {Param("particles", "Circle life 0.3", 5), "life needs a number"},
        {Param("particles", "Circle life -1 0.3", 5), "times cannot be negative"},
        {Param("scale", "Ring"), "needs a child and keys"},
        {Param("scale", "Ring 0.5"), "key \"0.5\" is not time:value"},
        {Param("alpha", "Ring 0.5:1 0.2:0"), "key \"0.2:0\" is not time:value"},
        {Param("rotation", "Ring 0:abc"), "key \"0:abc\" is not time:value"},
    };
    for (const Case& c : cases) {
        auto shaped = Contents::EffectPrototype::Configure(*effect, {c.value});
        ASSERT_FALSE(shaped.ok()) << c.value.name << " " << c.value.Text;
        // Looks for a part of the message, so the words around it may change without breaking the
        // case.
        EXPECT_NE(shaped.error().find(c.message), std::string::npos) << shaped.error();
    }
}

}  // namespace

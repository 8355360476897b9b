// Destruction effects: a content whose prototype names a destroying effect leaves it where it was
// destroyed, in its colour; a line bomb's beam is turned along each of its directions. Effects are
// visual: a blast hits the same cells at the same times whether or not they are shown.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "../rules/RuleTestWorld.h"
#include "BombTestWorld.h"
#include "contents/BombChip.h"
#include "contents/EffectPrototype.h"
#include "contents/LineExplosionEffect.h"
#include "field/AnimationEffect.h"
#include "field/ParticleEffect.h"
#include "field/TintedPicture.h"

namespace Kestrov::ContentsTests {
namespace {

Level::LevelParameter Param(const char* name, const char* text, float value = 0) {
    Level::LevelParameter p(name);
    p.Text = text;
    p.Float = value;
    return p;
}

// A chip burst as the prototype file shapes one: a tinted particle system on the effect's object.
void MakeBurst(Kit::Content& content, const std::string& name) {
    Engine::GameObject* prototype = content.CreatePrototype(name);
    auto* burst = prototype->AddComponent<Field::ParticleEffect>();
    ASSERT_TRUE(Contents::EffectPrototype::Configure(
                    *burst, {Param("particles", "Circle name . life 0.3 0.5 speed 1 2 tinted", 8)})
                    .ok());
}

// A line effect: a tinted beam whose clip lasts 0.3 s.
void MakeBeam(Kit::Content& content, const std::string& name) {
    Engine::GameObject* prototype = content.CreatePrototype(name);
    auto* beam = prototype->AddComponent<Contents::LineExplosionEffect>();
    ASSERT_TRUE(
        Contents::EffectPrototype::Configure(
            *beam, {Param("sprite", "Beam size 4 0.5 at 2 0 tinted", 1), Param("alpha", "Beam 0:1 0.3:0")})
            .ok());
}

struct Seen {
    Level::ItemColor color;
    Engine::Vector3 position;
};

// Every effect of kind T alive at some frame, with the colour of its tinted picture when first seen.
template <class T>
class EffectWatch {
public:
    void Look() {
        for (T* effect : Kit::ILiveContent::GetAll<T>()) {
            if (seen.count(effect)) continue;
            auto* tint = effect->gameObject()->template GetComponentInChildren<Field::TintedPicture>(true);
            seen[effect] = {tint ? tint->color : Level::ItemColor::Unknown, effect->gameObject()->position()};
            order.push_back(effect);
        }
    }
    std::map<const T*, Seen> seen;
    std::vector<const T*> order;
};

TEST(DestructionEffectTest, AChipMatchLeavesOneBurstPerDestroyedChipInTheChipsColour) {
    RuleTests::RuleTestWorld t;
    MakeBurst(*t.content, Contents::SimpleChip::kDestroyingEffect);
    Kit::Content::Initialize();
    // Swapping (0, 0) up makes the middle row red; nothing else lines up, and nothing refills.
    t.Start(RuleTests::PictureLevel(
        {"BGY", "GRR", "RBY"}, 20,
        "<goal type=\"CollectSimpleChip\"><param name=\"count\" value=\"1000\"/></goal>", false));
    EffectWatch<Field::ParticleEffect> watch;
    t.Drag({0, 0}, Kit::Side::Top);
    t.world.RunUntil(
        [&] {
            watch.Look();
            // The level may end once its field has no move left; its rule is then gone.
            const bool settled = !t.session->rule() || t.Mode() == Rules::PlayingMode::Wait;
            return settled && !Field::ISlotContent::IsGravityLocked();
        },
        10);
    ASSERT_EQ(watch.seen.size(), 3u) << t.Picture();
    std::vector<float> xs;
    const float cell = t.project->slot_offset;
    for (const auto& [effect, seen] : watch.seen) {
        EXPECT_EQ(seen.color, Level::ItemColor::Red);
        EXPECT_NEAR(seen.position.y, Field::FieldAssistant::CellPosition({0, 1}).y, cell / 2)
            << "in the middle row";
        xs.push_back(seen.position.x);
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i < xs.size(); ++i)
        EXPECT_NEAR(xs[i], Field::FieldAssistant::CellPosition({static_cast<int>(i), 1}).x, cell / 2)
            << "one burst at each matched cell";
    t.world.RunFrames(60);
    EXPECT_EQ(Kit::ILiveContent::Count<Field::ParticleEffect>(), 0) << "the bursts remove themselves";
}

struct BombEffectCase {
    const char* bomb;
    Level::ItemColor color;
    std::vector<float> angles;  // Of the beams (degrees), in the order of the bomb's directions.
};

void PrintTo(const BombEffectCase& c, std::ostream* os) { *os << c.bomb; }

class BombDestroyingEffectTest : public ::testing::TestWithParam<BombEffectCase> {};

TEST_P(BombDestroyingEffectTest, EmitsItsDestroyingEffectAtTheBombInItsColourAlongEachDirection) {
    const BombEffectCase& c = GetParam();
    BombTestWorld w;
    MakeBeam(*w.content, "TestBeam");
    Kit::Content::Initialize();
    auto* prototype = Kit::Content::GetPrototype<Contents::BombChip>(c.bomb);
    ASSERT_NE(prototype, nullptr);
    prototype->destroyingEffect = "TestBeam";
    w.Draw({"GBYGB", "BYGBY", "YGBYG"}, false, c.color);
    ASSERT_NE(w.field->Add(c.bomb, w.At(2, 1), c.color), nullptr);
    const Engine::Vector3 at = w.At(2, 1)->gameObject()->position();
    w.SetOff(2, 1);
    EffectWatch<Contents::LineExplosionEffect> watch;
    ASSERT_TRUE(w.world.RunUntil([&] {
        watch.Look();
        return !Field::ISlotContent::IsGravityLocked() && !BombTestWorld::AnyDestroying();
    }));
    std::vector<float> angles;
    for (const auto* effect : watch.order) {
        const Seen& seen = watch.seen[effect];
        EXPECT_EQ(seen.color, c.color);
        EXPECT_NEAR(seen.position.x, at.x, 1e-4f);
        EXPECT_NEAR(seen.position.y, at.y, 1e-4f);
        angles.push_back(effect->gameObject()->localRotation);
    }
    EXPECT_EQ(angles, c.angles);
    w.world.RunFrames(30);
    EXPECT_EQ(Kit::ILiveContent::Count<Contents::LineExplosionEffect>(), 0)
        << "the beams end with their clip";
}

INSTANTIATE_TEST_SUITE_P(LineBombs, BombDestroyingEffectTest,
                         ::testing::Values(BombEffectCase{"HorizontalBomb", Level::ItemColor::Red, {0, 180}},
                                           BombEffectCase{"VerticalBomb", Level::ItemColor::Blue, {90, 270}},
                                           BombEffectCase{
                                               "CrossBomb", Level::ItemColor::Green, {90, 0, 270, 180}},
                                           // Not a line bomb: its one effect is not turned.
                                           BombEffectCase{"SimpleBomb", Level::ItemColor::Yellow, {0}}),
                         [](const auto& info) { return std::string(info.param.bomb); });

TEST(DestructionEffectTest, TheDefaultLineBombsNameTheLineEffect) {
    BombTestWorld w;
    for (const char* bomb : {"HorizontalBomb", "VerticalBomb", "CrossBomb", "CrossGrayBomb"})
        EXPECT_EQ(Kit::Content::GetPrototype<Contents::BombChip>(bomb)->destroyingEffect,
                  "LineExplosionEffect")
            << bomb;
    EXPECT_NE(Kit::Content::GetPrototype<Contents::LineExplosionEffect>("LineExplosionEffect"), nullptr);
}

// The same blasts with and without effects: the same cells, at the same times, and the same next
// draws of the game's random source.
TEST(DestructionEffectTest, ShowingEffectsChangesNoHitAndNoRandomDraw) {
    struct Outcome {
        std::vector<std::pair<double, Kit::int2>> hits;
        uint64_t nextDraw = 0;
        int effects = 0;
    };
    auto play = [](bool effects) {
        BombTestWorld w(21);
        MakeBurst(*w.content, Contents::SimpleChip::kDestroyingEffect);
        MakeBeam(*w.content, "TestBeam");
        Kit::Content::Initialize();
        for (const char* bomb : {"HorizontalBomb", "SimpleBomb"})
            Kit::Content::GetPrototype<Contents::BombChip>(bomb)->destroyingEffect =
                effects ? "TestBeam" : "";
        if (!effects) Kit::Content::GetPrototype<Contents::SimpleChip>("SimpleChip")->destroyingEffect = "";
        w.Draw({"GBYGBR", "BYHBYG", "YGBSGB", "RYGBYG"}, true);
        Outcome outcome;
        EffectWatch<Field::IEffect> watch;
        w.SetOff(2, 2);
        EXPECT_TRUE(w.world.RunUntil([&] {
            watch.Look();
            return !Field::ISlotContent::IsGravityLocked() && !BombTestWorld::AnyDestroying();
        }));
        w.RunToRest();
        for (const HitRecord& h : *w.hits) outcome.hits.emplace_back(h.time, h.cell);
        outcome.nextDraw = w.world.random().NextU64();
        outcome.effects = static_cast<int>(watch.seen.size());
        return outcome;
    };
    const Outcome with = play(true), without = play(false);
    EXPECT_GT(with.effects, 3) << "the bombs' and the chips' effects were shown";
    EXPECT_EQ(without.effects, 0);
    EXPECT_EQ(with.hits, without.hits);
    EXPECT_EQ(with.nextDraw, without.nextDraw);
}

}  // namespace
}  // namespace Kestrov::ContentsTests

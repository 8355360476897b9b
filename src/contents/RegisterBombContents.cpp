/*
 * Turns bomb, chip mix and strike effect classes into prototypes that carry tuning values. One
 * table pairs a class name with a factory that adds the component to a prototype object and feeds
 * it the values. The sink overload passes that table on; the registry overload walks a second
 * table of default names and values and runs the matching factory on each new object. Both end by
 * adding the rocket stack cleaner to the reaction catalogue, guarded by a flag in the current
 * world, so the world meant must be current when either is called.
 */
#include "contents/RegisterBombContents.h"

#include <utility>

#include "contents/BigExplosionMix.h"
#include "contents/CollectionEffect.h"
#include "contents/ColoredNodeBomb.h"
#include "contents/CrossBomb.h"
#include "contents/CrossExplosionMix.h"
#include "contents/CrossGrayBomb.h"
#include "contents/GrayBomb.h"
#include "contents/IMixableChipMix.h"
#include "contents/LineExplosionEffect.h"
#include "contents/NodeBomb.h"
#include "contents/NodeEffect.h"
#include "contents/NodeGrayBomb.h"
#include "contents/RegisterEffectContents.h"
#include "contents/RocketChip.h"
#include "contents/RocketChipStackCleaner.h"
#include "contents/RocketEffect.h"
#include "contents/SimpleBomb.h"
#include "engine/World.h"
#include "kit/Content.h"

namespace Kestrov::Contents {

namespace {

using Values = std::vector<Level::LevelParameter>;

// Used for the mixes, which get no "Bomb" tag; T needs a Configure that takes the value list.
template <class T>
BombFactory Configured() {
    return [](Engine::GameObject& prototype, const Values& values) {
        prototype.AddComponent<T>()->Configure(values);
    };
}

// The swap rule tells bombs from other chips by this tag on the prototype object.
template <class T>
BombFactory Bomb() {
    return [](Engine::GameObject& prototype, const Values& values) {
        prototype.SetTag("Bomb");
        prototype.AddComponent<T>()->Configure(values);
    };
}

// Declared in the unnamed namespace, so it is a different type from the struct of the same name in
// RegisterExtraContents.cpp, and each guards its own set of reactions.
struct ReactionsRegistered {
    bool done = false;
};

// Once per world, however often the bombs are registered.
void RegisterReactions() {
    // A reference into the world's state, so setting it below is seen by the next call in the same
    // world.
    bool& done = Engine::World::Current().State<ReactionsRegistered>().done;
    if (done) return;
    done = true;
    Rules::Reaction::catalogue().push_back([] { return std::make_unique<RocketChipStackCleaner>(); });
}

// No Configure call here: the movement fields are written directly, and a missing speed or offset
// keeps the component's own default. The general effect values are left to ShapeEffect.
template <class T>
BombFactory Strike() {
    return [](Engine::GameObject& prototype, const Values& values) {
        auto* effect = prototype.AddComponent<T>();
        // Strikes hold the gravity lock unless the prototype says otherwise.
        effect->gravityLocker = true;
        if (const auto* v = Level::LevelParameter::Find(values, "gravityLocker"))
            effect->gravityLocker = v->Bool();
        if (const auto* v = Level::LevelParameter::Find(values, "speedMin")) effect->speed.min = v->Float;
        if (const auto* v = Level::LevelParameter::Find(values, "speedMax")) effect->speed.max = v->Float;
        if (const auto* v = Level::LevelParameter::Find(values, "offsetDistaceMin"))
            effect->offsetDistace.min = v->Float;
        if (const auto* v = Level::LevelParameter::Find(values, "offsetDistaceMax"))
            effect->offsetDistace.max = v->Float;
        ShapeEffect(*effect, prototype, values);
    };
}

std::vector<std::pair<std::string, BombFactory>> Factories() {
    return {
        {"SimpleBomb", Bomb<SimpleBomb>()},
        {"GrayBomb", Bomb<GrayBomb>()},
        {"CrossBomb", Bomb<CrossBomb>()},
        {"CrossGrayBomb", Bomb<CrossGrayBomb>()},
        {"NodeBomb", Bomb<NodeBomb>()},
        {"ColoredNodeBomb", Bomb<ColoredNodeBomb>()},
        {"NodeGrayBomb", Bomb<NodeGrayBomb>()},
        {"RocketChip", Bomb<RocketChip>()},
        {"BigExplosionMix", Configured<BigExplosionMix>()},
        {"CrossExplosionMix", Configured<CrossExplosionMix>()},
        {"IMixableChipMix", Configured<IMixableChipMix>()},
        {"NodeEffect", Strike<NodeEffect>()},
        {"RocketEffect", Strike<RocketEffect>()},
        {"CollectionEffect", Strike<CollectionEffect>()},
        {"LineExplosionEffect",
         [](Engine::GameObject& prototype, const Values& values) {
             ShapeEffect(*prototype.AddComponent<LineExplosionEffect>(), prototype, values);
         }},
    };
}

Level::LevelParameter Value(const char* name, float value) { return Level::LevelParameter::WithValue(name, value); }
Level::LevelParameter Text(const char* name, const char* text) { return Level::LevelParameter::WithText(name, text); }

// The effects the shipped prototype file gives the bombs (content/prototypes.xml).
constexpr const char* kBlastEffect = "Explosion";
constexpr const char* kLineEffect = "LineExplosionEffect";

// The flags travel as floats, 1 for true and 0 for false. The effect entry has to stay last, since
// LineMix replaces the final element.
Values Lines(bool top, bool right, bool bottom, bool left, int offset, int reward) {
    return {Value("top", top),
            Value("right", right),
            Value("bottom", bottom),
            Value("left", left),
            Value("offset", static_cast<float>(offset)),
            Value("destroyReward", static_cast<float>(reward)),
            Text("destroyingEffect", kLineEffect)};
}

// Takes the four-way list and swaps its last entry, destroyingEffect, for mixEffect: LineMix(1)
// yields the four sides at 1, offset 1, destroyReward 0 and the mix effect.
Values LineMix(int offset) {
    Values values = Lines(true, true, true, true, offset, 0);
    values.back() = Text("mixEffect", kLineEffect);
    return values;
}

// The registry name and the class can differ, which lets one class serve several prototypes:
// CrossBomb backs HorizontalBomb, VerticalBomb and CrossBomb.
struct DefaultPrototype {
    const char* name;
    const char* className;
    Values values;
};

// A className here has to match one in Factories exactly, or nothing is made for it.
// HorizontalBomb passes false, true, false, true to Lines, which sets right and left; VerticalBomb
// sets top and bottom.
std::vector<DefaultPrototype> Defaults() {
    return {
        {"SimpleBomb", "SimpleBomb", {Value("destroyReward", 3), Text("destroyingEffect", kBlastEffect)}},
        {"GrayBomb", "GrayBomb", {Value("destroyReward", 3), Text("destroyingEffect", kBlastEffect)}},
        {"HorizontalBomb", "CrossBomb", Lines(false, true, false, true, 0, 3)},
        {"VerticalBomb", "CrossBomb", Lines(true, false, true, false, 0, 3)},
        {"CrossBomb", "CrossBomb", Lines(true, true, true, true, 0, 3)},
        {"CrossGrayBomb", "CrossGrayBomb", Lines(true, true, true, true, 0, 3)},
        {"NodeBomb",
         "NodeBomb",
         {Value("destroyReward", 5), Value("mixingPriority", 2), Text("destroyingEffect", kBlastEffect)}},
        {"ColoredNodeBomb",
         "ColoredNodeBomb",
         {Value("destroyReward", 5), Value("mixingPriority", 2), Text("destroyingEffect", kBlastEffect)}},
        {"NodeGrayBomb",
         "NodeGrayBomb",
         {Value("destroyReward", 5), Value("mixingPriority", 2), Text("destroyingEffect", kBlastEffect)}},
        {"RocketChip",
         "RocketChip",
         {Value("destroyReward", 3), Value("mixingPriority", 1),
          Text("reachedTheTargetEffect", kBlastEffect)}},
        {"BigExplosionMix", "BigExplosionMix", {Text("mixEffect", kBlastEffect)}},
        {"CrossExplosionMix", "CrossExplosionMix", LineMix(0)},
        {"WideCrossExplosionMix", "CrossExplosionMix", LineMix(1)},
        {"IMixableChipMix", "IMixableChipMix", {}},
        {"NodeEffect", "NodeEffect", {}},
        {"RocketEffect", "RocketEffect", {}},
        {"CollectionEffect", "CollectionEffect", {}},
        {"LineExplosionEffect", "LineExplosionEffect", {}},
    };
}

}  // namespace

void RegisterBombContents(const BombFactorySink& sink) {
    // The list is a temporary made for this call, so its factories can be moved out instead of
    // copied.
    for (auto& [className, factory] : Factories()) sink(className, std::move(factory));
    RegisterReactions();
}

void RegisterBombContents(Kit::Content& registry) {
    // Kept const and not moved from, because one factory may run for several defaults.
    const auto factories = Factories();
    for (const DefaultPrototype& prototype : Defaults()) {
        // Looked up afresh each time: making a default leaves the registry unindexed, and a name
        // the caller registered before must still be found after that.
        if (Kit::Content::GetPrototype(prototype.name)) continue;
        for (const auto& [className, factory] : factories) {
            if (className != prototype.className) continue;
            // The object is created only once a class has matched, so an unknown className leaves
            // no empty prototype behind.
            Engine::GameObject* object = registry.CreatePrototype(prototype.name, "Bombs");
            factory(*object, prototype.values);
        }
    }
    Kit::Content::Initialize();
    RegisterReactions();
}

}  // namespace Kestrov::Contents

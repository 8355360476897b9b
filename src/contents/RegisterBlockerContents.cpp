/*
 * Builds the blocker prototypes from one table that pairs each class name with a factory adding
 * and configuring its component. Two entry points use the table: one hands the factories to a sink
 * and sets a flag in the world's state, the other creates the prototypes itself from built-in
 * default values. A factory takes an object and a value list, and a name missing from the list
 * leaves a fallback in place.
 */
#include "contents/RegisterBlockerContents.h"

#include <utility>

#include "contents/Dirt.h"
#include "contents/Glass.h"
#include "contents/GummyBear.h"
#include "contents/Ice.h"
#include "contents/LockBlock.h"
#include "contents/Sandwich.h"
#include "contents/Shell.h"
#include "contents/UndeadBlocker.h"
#include "engine/TextLabel.h"
#include "engine/World.h"
#include "kit/Content.h"

namespace Kestrov::Contents {

namespace {

using Values = std::vector<Level::LevelParameter>;

// Lives in the world's state, so the flag starts false for each new world.
struct CatalogueState {
    bool fromCatalogue = false;
};

// The fallback is used only when the name is absent; a value given as 0 is returned as 0.
int IntOr(const Values& values, std::string_view name, int fallback) {
    const Level::LevelParameter* value = Level::LevelParameter::Find(values, name);
    return value ? value->Int() : fallback;
}

std::string TextOr(const Values& values, std::string_view name, std::string fallback) {
    const Level::LevelParameter* value = Level::LevelParameter::Find(values, name);
    return value ? value->Text : fallback;
}

// Both sides must be positive, or the whole fallback is used: a size of 3 by 0 does not keep its
// 3.
Kit::int2 SizeOr(const Values& values, Kit::int2 fallback) {
    const Level::LevelParameter* value = Level::LevelParameter::Find(values, "size");
    return value && value->Coordinate.x > 0 && value->Coordinate.y > 0 ? value->Coordinate : fallback;
}

std::vector<std::pair<std::string, BlockerFactory>> Factories() {
    return {
        {"Ice",
         [](Engine::GameObject& p, const Values& values) {
             auto* ice = p.AddComponent<Ice>();
             ice->shortName = "I";
             // The component's own initial value serves as the fallback, so an absent parameter
             // changes nothing; the other factories reuse this pattern for their rewards.
             ice->reward = IntOr(values, "destroyReward", ice->reward);
         }},
        {"LockBlock",
         [](Engine::GameObject& p, const Values& values) {
             auto* lock = p.AddComponent<LockBlock>();
             lock->shortName = "L";
             lock->reward = IntOr(values, "destroyReward", lock->reward);
             lock->layerReward = IntOr(values, "destroyLayerReward", lock->layerReward);
             lock->startLayer = IntOr(values, "layer", lock->startLayer);
             // `_layer` is set along with `startLayer` because LockBlock::Initialize displays
             // `_layer` before any level entry is applied. The child made below must be named
             // "Counter", since Initialize finds it by that name.
             lock->_layer = lock->startLayer;
             // The label showing the layers left.
             Engine::GameObject::Create("Counter", &p)->AddComponent<Engine::TextLabel>();
         }},
        {"Sandwich",
         [](Engine::GameObject& p, const Values& values) {
             auto* sandwich = p.AddComponent<Sandwich>();
             sandwich->shortName = "W";
             // At least one piece is kept, so a maxLayer of 0 gives 1 piece; with 3 the loop below
             // creates Layer0, Layer1 and Layer2.
             sandwich->pieces = std::max(1, IntOr(values, "maxLayer", sandwich->pieces));
             sandwich->_layer = sandwich->pieces;
             sandwich->reward = IntOr(values, "destroyReward", sandwich->reward);
             sandwich->layerReward = IntOr(values, "destroyLayerReward", sandwich->layerReward);
             for (int i = 0; i < sandwich->pieces; ++i)
                 Engine::GameObject::Create("Layer" + std::to_string(i), &p);
         }},
        {"UndeadBlocker",
         [](Engine::GameObject& p, const Values&) { p.AddComponent<UndeadBlocker>()->shortName = "U"; }},
        {"Shell",
         [](Engine::GameObject& p, const Values& values) {
             auto* shell = p.AddComponent<Shell>();
             shell->shortName = "SH";
             shell->size = SizeOr(values, shell->size);
             shell->reference = TextOr(values, "reference", "SimpleBomb");
             shell->nodeEffect = TextOr(values, "nodeEffect", "");
         }},
        {"Dirt",
         [](Engine::GameObject& p, const Values& values) {
             auto* dirt = p.AddComponent<Dirt>();
             dirt->shortName = "D";
             dirt->reward = IntOr(values, "destroyReward", dirt->reward);
             dirt->layerReward = IntOr(values, "destroyLayerReward", dirt->layerReward);
             dirt->startLayer = IntOr(values, "layer", dirt->startLayer);
             dirt->_layer = dirt->startLayer;
         }},
        {"Glass",
         [](Engine::GameObject& p, const Values& values) {
             auto* glass = p.AddComponent<Glass>();
             glass->shortName = "GL";
             glass->reward = IntOr(values, "destroyReward", glass->reward);
             glass->layerReward = IntOr(values, "destroyLayerReward", glass->layerReward);
             glass->startLayer = IntOr(values, "layer", glass->startLayer);
             glass->_layer = glass->startLayer;
         }},
        {"GummyBear",
         [](Engine::GameObject& p, const Values& values) {
             auto* bear = p.AddComponent<GummyBear>();
             bear->shortName = "GB";
             bear->size = SizeOr(values, bear->size);
             bear->reward = IntOr(values, "destroyReward", bear->reward);
             Engine::GameObject::Create("Icon", &p);
         }},
    };
}

Level::LevelParameter Value(const char* name, float value) { return Level::LevelParameter::WithValue(name, value); }
Level::LevelParameter Text(const char* name, const char* text) { return Level::LevelParameter::WithText(name, text); }

// The values content/prototypes.xml gives the blockers.
std::vector<std::pair<const char*, Values>> Defaults() {
    // One 2 by 2 size, shared by the Shell and GummyBear entries; SizeOr looks it up by the name
    // "size".
    Level::LevelParameter size("size");
    size.Coordinate = {2, 2};
    return {
        {"Ice", {Value("destroyReward", 1)}},
        {"LockBlock",
         {Value("layer", 1), Value("maxLayer", 99), Value("destroyLayerReward", 1),
          Value("destroyReward", 1)}},
        {"Sandwich", {Value("maxLayer", 3), Value("destroyLayerReward", 1), Value("destroyReward", 3)}},
        {"UndeadBlocker", {}},
        {"Shell", {size, Text("reference", "SimpleBomb"), Text("nodeEffect", "NodeEffect")}},
        {"Dirt",
         {Value("layer", 1), Value("maxLayer", 3), Value("destroyLayerReward", 0),
          Value("destroyReward", 3)}},
        {"Glass",
         {Value("layer", 1), Value("maxLayer", 3), Value("destroyLayerReward", 0),
          Value("destroyReward", 3)}},
        {"GummyBear", {size, Value("destroyReward", 10)}},
    };
}

}  // namespace

void RegisterBlockerContents(const BlockerFactorySink& sink) {
    // The table is built for this call alone, so its factories can be moved into the sink.
    for (auto& [className, factory] : Factories()) sink(className, std::move(factory));
    Engine::World::Current().State<CatalogueState>().fromCatalogue = true;
}

void RegisterBlockerContents(Kit::Content& registry) {
    const auto factories = Factories();
    for (const auto& [name, values] : Defaults()) {
        // A name that already has a prototype is skipped, so the defaults never replace an
        // existing one.
        if (Kit::Content::GetPrototype(name)) continue;
        // The prototype is created only when a factory matches, so a default with no matching
        // factory leaves no empty object behind.
        for (const auto& [className, factory] : factories)
            if (className == name) factory(*registry.CreatePrototype(name, "Blockers"), values);
    }
    // Runs once after the loop, when the missing defaults have been created, and also when there
    // were none to create.
    Kit::Content::Initialize();
}

// Answers for the current world, and stays false when only the registry overload has run there.
bool BlockersFromCatalogue() { return Engine::World::Current().State<CatalogueState>().fromCatalogue; }

}  // namespace Kestrov::Contents

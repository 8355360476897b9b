/*
 * Builds the basic field prototypes: slots, simple chips, generators, walls and anti-gravitation.
 * A table of builders, keyed by class name, adds the component to an object and reads its values;
 * other code can take that table, or RegisterFieldContents can run it with defaults. The latter
 * indexes the registry, fills in the names it lacks, indexes again, and then adds the default
 * blockers unless a catalogue supplies them.
 */
#include "contents/RegisterFieldContents.h"

#include "contents/RegisterBlockerContents.h"
#include "contents/SimpleChip.h"
#include "field/AntiGravitation.h"
#include "field/Slot.h"
#include "field/SlotGenerator.h"
#include "field/SlotGeneratorExtended.h"
#include "field/Wall.h"
#include "kit/Content.h"

namespace Kestrov::Contents {

namespace {
// A value that is present is used even when it is 0; only an absent one gives the fallback.
float ValueOr(const std::vector<Level::LevelParameter>& values, std::string_view name, float fallback) {
    const Level::LevelParameter* value = Level::LevelParameter::Find(values, name);
    return value ? value->Float : fallback;
}
}  // namespace

std::vector<std::pair<std::string, FieldPrototypeBuilder>> FieldPrototypeBuilders() {
    using Values = std::vector<Level::LevelParameter>;
    return {
        {"Slot", [](Engine::GameObject& p, const Values&) { p.AddComponent<Field::Slot>(); }},
        {"SimpleChip",
         [](Engine::GameObject& p, const Values& values) {
             auto* chip = p.AddComponent<SimpleChip>();
             chip->shortName = "C";
             // The cast drops the fraction, so 2.9 gives a reward of 2; without the value the
             // reward is 1.
             chip->reward = static_cast<int>(ValueOr(values, "destroyReward", 1));
             // The burst a destroyed chip leaves; without that effect prototype it shows nothing.
             const Level::LevelParameter* effect = Level::LevelParameter::Find(values, "destroyingEffect");
             chip->destroyingEffect = effect ? effect->Text : SimpleChip::kDestroyingEffect;
         }},
        {"SlotGenerator",
         [](Engine::GameObject& p, const Values& values) {
             auto* generator = p.AddComponent<Field::SlotGenerator>();
             generator->shortName = "G";
             generator->delay = ValueOr(values, "delay", generator->delay);
         }},
        {"SlotGeneratorExtended",
         [](Engine::GameObject& p, const Values& values) {
             auto* generator = p.AddComponent<Field::SlotGeneratorExtended>();
             generator->shortName = "GX";
             generator->delay = ValueOr(values, "delay", generator->delay);
         }},
        {"Wall", [](Engine::GameObject& p, const Values&) { p.AddComponent<Field::Wall>(); }},
        {"AntiGravitation",
         [](Engine::GameObject& p, const Values&) { p.AddComponent<Field::AntiGravitation>(); }},
    };
}

void RegisterFieldContents(Kit::Content& registry) {
    // Registry name -> class name.
    static constexpr std::pair<const char*, const char*> prototypes[] = {
        {"Slot", "Slot"},
        {SimpleChip::registryName, "SimpleChip"},
        {Field::SlotGenerator::registryName, "SlotGenerator"},
        {Field::SlotGeneratorExtended::registryName, "SlotGeneratorExtended"},
        {"Wall", "Wall"},
        {"AntiGravitation", "AntiGravitation"},
    };
    const auto builders = FieldPrototypeBuilders();
    // Left empty on purpose: the builders then use their fallbacks.
    const std::vector<Level::LevelParameter> defaults;
    // Names a prototype file already made (with its values) are left as they are.
    Kit::Content::Initialize();
    for (auto& [name, className] : prototypes) {
        if (Kit::Content::GetPrototype(name)) continue;
        // The class name picks the builder, while the object is registered under the registry
        // name, which may differ. A class without a builder would create nothing.
        for (auto& [builderClass, build] : builders)
            if (builderClass == className) build(*registry.CreatePrototype(name, "Field"), defaults);
    }
    // Indexes the new prototypes before the blockers are registered.
    Kit::Content::Initialize();
    // The blockers too, unless this world takes them from the prototype catalogue.
    if (!BlockersFromCatalogue()) RegisterBlockerContents(registry);
}

}  // namespace Kestrov::Contents

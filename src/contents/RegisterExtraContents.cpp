/*
 * Makes prototypes for the extra chips and the modifiers, and adds the reactions that work with
 * them to the reaction catalogue. A single table pairs class names with factories that add a
 * component, set its short name and read its tuning values. The sink overload hands the factories
 * over, while the registry overload runs them at once with no values, skipping names that already
 * exist. Either way the reactions go in once per world, tracked by a flag in the current world's
 * state.
 */
#include "contents/RegisterExtraContents.h"

#include <memory>
#include <utility>

#include "contents/Dynamite.h"
#include "contents/DynamiteReaction.h"
#include "contents/IceReaction.h"
#include "contents/IngredientChip.h"
#include "contents/IngredientHolder.h"
#include "contents/IngredientReaction.h"
#include "contents/LavaChip.h"
#include "contents/LavaChipReaction.h"
#include "contents/LifeBuoyChip.h"
#include "contents/Pearl.h"
#include "contents/River.h"
#include "contents/RiverReaction.h"
#include "contents/SodaGoalReaction.h"
#include "contents/StoneChip.h"
#include "contents/Teleport.h"
#include "contents/Water.h"
#include "contents/WaterReaction.h"
#include "engine/TextLabel.h"
#include "engine/World.h"
#include "kit/Content.h"
#include "level/LevelParameter.h"

namespace Kestrov::Contents {

namespace {

using Values = std::vector<Level::LevelParameter>;

// The fallback applies only when the value is absent; one that is present wins even if it is 0, so
// a destroyReward of 0 does set the reward to 0.
int IntOr(const Values& values, std::string_view name, int fallback) {
    const Level::LevelParameter* value = Level::LevelParameter::Find(values, name);
    return value ? value->Int() : fallback;
}

std::string TextOr(const Values& values, std::string_view name, std::string fallback) {
    const Level::LevelParameter* value = Level::LevelParameter::Find(values, name);
    return value ? value->Text : fallback;
}

struct ReactionsRegistered {
    bool done = false;
};

// Once per world, however often the contents are registered.
void RegisterReactions() {
    bool& done = Engine::World::Current().State<ReactionsRegistered>().done;
    if (done) return;
    done = true;
    // The catalogue receives functions, not reactions: nothing is constructed here, and each call
    // to an entry makes a new object that the caller owns.
    auto& catalogue = Rules::Reaction::catalogue();
    catalogue.push_back([] { return std::make_unique<IngredientReaction>(); });
    catalogue.push_back([] { return std::make_unique<WaterReaction>(); });
    catalogue.push_back([] { return std::make_unique<SodaGoalReaction>(); });
    catalogue.push_back([] { return std::make_unique<LavaChipReaction>(); });
    catalogue.push_back([] { return std::make_unique<RiverReaction>(); });
    catalogue.push_back([] { return std::make_unique<IceReaction>(); });
    catalogue.push_back([] { return std::make_unique<DynamiteReaction>(); });
}

// Many fallbacks are read from the component just added, so the class's own initial value stays
// when the prototype gives none. Changing a default in the class therefore changes the prototypes
// too. The names are also the registry names used by RegisterExtraContents, so renaming one
// changes both.
std::vector<std::pair<std::string, BlockerFactory>> Factories() {
    return {
        {"StoneChip",
         [](Engine::GameObject& p, const Values& values) {
             auto* stone = p.AddComponent<StoneChip>();
             stone->shortName = "ST";
             stone->reward = IntOr(values, "destroyReward", stone->reward);
             stone->destroyingEffect = TextOr(values, "destroyingEffect", "");
         }},
        {"LavaChip",
         [](Engine::GameObject& p, const Values& values) {
             auto* lava = p.AddComponent<LavaChip>();
             lava->shortName = "LV";
             lava->reward = IntOr(values, "destroyReward", lava->reward);
             lava->rocketEffect = TextOr(values, "rocketEffect", lava->rocketEffect);
             lava->destroyingEffect = TextOr(values, "destroyingEffect", "");
         }},
        {"LifeBuoyChip",
         [](Engine::GameObject& p, const Values& values) {
             auto* buoy = p.AddComponent<LifeBuoyChip>();
             buoy->shortName = "LB";
             buoy->reward = IntOr(values, "destroyReward", buoy->reward);
             buoy->destroyingEffect = TextOr(values, "destroyingEffect", "ChipBurst");
         }},
        {"Pearl",
         [](Engine::GameObject& p, const Values& values) {
             auto* pearl = p.AddComponent<Pearl>();
             pearl->shortName = "PR";
             pearl->reward = IntOr(values, "destroyReward", pearl->reward);
             if (const Level::LevelParameter* color = Level::LevelParameter::Find(values, "color"))
                 pearl->startColor = color->ItemColor;
             // Copied after the optional "color" value is read, so the starting colour and the
             // current chip colour agree on the prototype.
             pearl->chipColor = pearl->startColor;
             pearl->destroyingEffect = TextOr(values, "destroyingEffect", "ChipBurst");
         }},
        {"IngredientChip",
         [](Engine::GameObject& p, const Values& values) {
             auto* ingredient = p.AddComponent<IngredientChip>();
             ingredient->shortName = "IN";
             ingredient->reward = IntOr(values, "destroyReward", ingredient->reward);
         }},
        {"Dynamite",
         [](Engine::GameObject& p, const Values& values) {
             auto* dynamite = p.AddComponent<Dynamite>();
             dynamite->shortName = "DY";
             dynamite->reward = IntOr(values, "destroyReward", dynamite->reward);
             dynamite->_layer = IntOr(values, "layer", dynamite->_layer);
             // Each end falls back on its own: a prototype that gives only "layerMax" keeps the
             // class's lower end and replaces the upper one.
             dynamite->randomLayerRange = {IntOr(values, "layerMin", dynamite->randomLayerRange.min),
                                           IntOr(values, "layerMax", dynamite->randomLayerRange.max)};
             dynamite->explosionEffect = TextOr(values, "explosionEffect", dynamite->explosionEffect);
             dynamite->destroyingEffect = TextOr(values, "destroyingEffect", "ChipBurst");
             // The countdown's label and the warning shown for the last moves.
             Engine::GameObject::Create("Counter", &p)->AddComponent<Engine::TextLabel>();
             // Created inactive, so the warning stays hidden until something activates it.
             Engine::GameObject::Create("Warning", &p)->SetActive(false);
         }},
        {"IngredientHolder",
         [](Engine::GameObject& p, const Values&) { p.AddComponent<IngredientHolder>()->shortName = "IH"; }},
        {"River", [](Engine::GameObject& p, const Values&) { p.AddComponent<River>()->shortName = "RV"; }},
        {"Water",
         [](Engine::GameObject& p, const Values& values) {
             auto* water = p.AddComponent<Water>();
             water->shortName = "WA";
             water->waveEffect = TextOr(values, "waveEffect", water->waveEffect);
         }},
        {"Teleport",
         [](Engine::GameObject& p, const Values& values) {
             auto* teleport = p.AddComponent<Teleport>();
             teleport->shortName = "TP";
             // Read in place as a float, since the helpers above return only whole numbers and
             // text.
             if (const Level::LevelParameter* delay = Level::LevelParameter::Find(values, "delay"))
                 teleport->delay = delay->Float;
         }},
    };
}

}  // namespace

void RegisterExtraContents(const BlockerFactorySink& sink) {
    for (auto& [className, factory] : Factories()) sink(className, std::move(factory));
    RegisterReactions();
}

void RegisterExtraContents(Kit::Content& registry) {
    // With an empty list each lookup in the factories misses, so the prototypes get their fallback
    // values.
    const Values none;
    for (auto& [name, factory] : Factories()) {
        if (Kit::Content::GetPrototype(name)) continue;
        // The group is chosen from the name. StoneChip, LavaChip, LifeBuoyChip and IngredientChip
        // match on "Chip", and Pearl and Dynamite are listed by hand; IngredientHolder, River,
        // Water and Teleport go to "Modifiers". A new chip whose name lacks "Chip" has to be added
        // to this test.
        factory(*registry.CreatePrototype(
                    name, name.find("Chip") != std::string::npos || name == "Pearl" || name == "Dynamite"
                              ? "Chips"
                              : "Modifiers"),
                none);
    }
    // Run after the loop so that the prototypes just made are indexed for later lookups by name.
    Kit::Content::Initialize();
    RegisterReactions();
}

}  // namespace Kestrov::Contents

#include "app/GameContents.h"

#include <string>
#include <vector>

#include "app/PrototypeCatalogue.h"
#include "boosters/RegisterBoosterContents.h"
#include "contents/EffectPrototype.h"
#include "contents/RegisterBlockerContents.h"
#include "contents/RegisterBombContents.h"
#include "contents/RegisterEffectContents.h"
#include "contents/LockBlock.h"
#include "contents/Pearl.h"
#include "contents/RegisterFieldContents.h"
#include "contents/RegisterExtraContents.h"
#include "dialogue/RegisterDialogueContents.h"
#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "field/ICarryingEffect.h"
#include "field/IEffect.h"
#include "kit/Content.h"
#include "level/LevelParameter.h"
#include "level/Project.h"
#include "rules/MatchChainRule.h"
#include "rules/RegisterRules.h"
#include "session/RegisterBonusContents.h"
#include "session/RegisterGoalContents.h"
#include "session/RegisterSessionEffects.h"
#include "session/SessionInfo.h"

namespace Kestrov::App {

namespace {
using Values = std::vector<Level::LevelParameter>;
using Factory = std::function<void(Engine::GameObject&, const Values&)>;

// A subsystem's factory for one class, as the catalogue calls it (with the file's entry).
void Catalogue(const std::string& className, Factory factory) {
    PrototypeCatalogue::RegisterFactory(
        className,
        [factory = std::move(factory)](Engine::GameObject& prototype, const PrototypeCatalogue::Entry& entry) {
            factory(prototype, entry.values);
        });
}

const Values& ValuesOf(const PrototypeCatalogue& catalogue, const char* name) {
    static const Values kNone;
    const auto* entry = catalogue.Find(name);
    return entry ? entry->values : kNone;
}
}  // namespace

Engine::Result<void> RegisterGameContents(Kit::Content& registry, const PrototypeCatalogue& catalogue,
                                          const GameContentOptions& options) {
    Contents::EffectPrototype::pictures() =
        options.effectPictures ? Contents::EffectPrototype::Pictures::Shown : Contents::EffectPrototype::Pictures::LeftOut;

    // The file's entries first, through each subsystem's factories ...
    for (auto& [className, build] : Contents::FieldPrototypeBuilders()) Catalogue(className, build);
    Contents::RegisterBlockerContents(Catalogue);
    Contents::RegisterBombContents(Catalogue);
    Contents::RegisterExtraContents(Catalogue);
    Contents::RegisterEffectContents(Catalogue);
    Session::RegisterSessionEffects(Catalogue);
    Boosters::RegisterBoosterContents(Catalogue);
    Catalogue("Dialogue", [](Engine::GameObject& p, const Values&) { Dialogues::AddDialogueComponents(p); });
    catalogue.BuildAll(registry);
    if (const std::string problems = Boosters::CheckBoosterContents(); !problems.empty())
        Engine::LogError("The boosters: " + problems);
    // ... then the defaults for the names the file leaves out (each skips the names already made).
    Contents::RegisterFieldContents(registry);
    Contents::RegisterBombContents(registry);
    Contents::RegisterBlockerContents(registry);
    Contents::RegisterExtraContents(registry);
    Dialogues::RegisterDialogueContents(registry);

    // Slots are found under the pointer by their colliders, one cell in size.
    if (Engine::GameObject* slot = Kit::Content::GetPrototype("Slot")) {
        const auto* project = Level::Project::main();
        auto* collider = slot->AddComponent<Engine::Collider2D>();
        const float cell = project ? project->slot_offset : 0.7f;
        collider->size = {cell, cell};
    }

    auto rules = Rules::RegisterRules(registry, ValuesOf(catalogue, "MatchThreeSwapRule"),
                                      ValuesOf(catalogue, "MatchClickRule"), ValuesOf(catalogue, "MatchChainRule"));

    // Locks count the plain chips of the chain being drawn in the current session.
    Contents::LockBlock::chainSource() = [] {
        Session::SessionInfo* session = Session::SessionInfo::current();
        auto* rule = session ? dynamic_cast<Rules::MatchChainRule*>(session->rule()) : nullptr;
        return rule ? rule->stack() : std::vector<Field::Slot*>{};
    };

    // Pressed pearls show the colour of the chain being drawn in the current session.
    Contents::Pearl::stackColorSource() = []() -> std::optional<Level::ItemColor> {
        Session::SessionInfo* session = Session::SessionInfo::current();
        auto* rule = session ? dynamic_cast<Rules::MatchChainRule*>(session->rule()) : nullptr;
        if (!rule) return std::nullopt;
        return rule->GetStackColor();
    };

    std::vector<Session::GoalPrototype> goals;
    std::vector<Session::BonusPrototype> bonuses;
    for (const auto& entry : catalogue.entries()) {
        if (entry.kind == PrototypeCatalogue::Kind::Goal) goals.push_back({entry.name, entry.className, entry.values});
        if (entry.kind == PrototypeCatalogue::Kind::Bonus)
            bonuses.push_back({entry.name, entry.className, entry.values});
    }
    Session::RegisterGoalContents(registry, goals);
    Session::RegisterBonusContents(registry, bonuses);
    Kit::Content::Initialize();
    if (!rules) return Engine::Error{"the rules' prototype values: " + rules.error()};
    // The effect that carries the chain recipes' bombs is named by the file; a name that is no
    // such effect is the file's fault, found here rather than at the first recipe.
    if (const auto* chain =
            Kit::Content::GetPrototype<Rules::MatchChainRule>(Rules::MatchChainRule::kPrototypeName);
        chain && !chain->bombEmittionEffect.empty()) {
        const auto* effect = Kit::Content::GetPrototype<Field::IEffect>(chain->bombEmittionEffect);
        if (!dynamic_cast<const Field::ICarryingEffect*>(effect))
            return Engine::Error{"MatchChainRule: bombEmittionEffect \"" + chain->bombEmittionEffect +
                                 "\" is not an effect that carries an item (such as a CollectionEffect)"};
    }
    return Engine::Ok();
}

}  // namespace Kestrov::App

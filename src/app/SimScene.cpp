#include "app/SimScene.h"

#include "app/PrototypeCatalogue.h"
#include "app/SimQuestionAnswerer.h"
#include "contents/RegisterBlockerContents.h"
#include "contents/RegisterBombContents.h"
#include "contents/EffectPrototype.h"
#include "contents/RegisterEffectContents.h"
#include "contents/RegisterFieldContents.h"
#include "engine/Collider2D.h"
#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "kit/Content.h"
#include "level/HeadlessPageSwitcher.h"
#include "level/Project.h"
#include "meta/Question.h"
#include "rules/ControlAssistant.h"
#include "rules/HeadlessRulePresentation.h"
#include "rules/RegisterRules.h"
#include "session/Feedback.h"
#include "profile/CurrentUser.h"
#include "session/RegisterBonusContents.h"
#include "session/RegisterGoalContents.h"
#include "session/RegisterSessionEffects.h"
#include "session/SessionAssistant.h"

namespace Kestrov::App {

Engine::Result<void> SimScene::Build(const PrototypeCatalogue& catalogue) {
    Level::PageSwitcher::Install(std::make_unique<Level::HeadlessPageSwitcher>());
    Rules::RulePresentation::Install(std::make_unique<Rules::HeadlessRulePresentation>());

    Engine::GameObject* scene = Engine::GameObject::Create("Scene");
    content = scene->AddComponent<Kit::Content>();
    auto* project = scene->AddComponent<Level::Project>();
    field = scene->AddComponent<Field::FieldAssistant>();
    scene->AddComponent<Rules::ControlAssistant>();
    scene->AddComponent<Meta::Question>();
    answerer = scene->AddComponent<SimQuestionAnswerer>();
    scene->AddComponent<Session::Feedback>();
    // Last, so it finds every prototype of the registry when it is created.
    sessions = scene->AddComponent<Session::SessionAssistant>();

    // The blockers come from the prototype file (built below), the defaults only for names it lacks.
    Contents::RegisterBlockerContents([](const std::string& className, Contents::BlockerFactory factory) {
        PrototypeCatalogue::RegisterFactory(
            className, [factory](Engine::GameObject& prototype, const PrototypeCatalogue::Entry& entry) {
                factory(prototype, entry.values);
            });
    });
    Contents::RegisterFieldContents(*content);
    // Slots are found under the pointer by their colliders, one cell in size.
    if (Engine::GameObject* slot = Kit::Content::GetPrototype("Slot")) {
        auto* collider = slot->AddComponent<Engine::Collider2D>();
        collider->size = {project->slot_offset, project->slot_offset};
    }

    std::vector<Level::LevelParameter> swapValues;
    std::vector<Level::LevelParameter> clickValues;
    if (const auto* entry = catalogue.Find("MatchThreeSwapRule")) swapValues = entry->values;
    if (const auto* entry = catalogue.Find("MatchClickRule")) clickValues = entry->values;
    if (auto rules = Rules::RegisterRules(*content, swapValues, clickValues); !rules)
        return Engine::Error{"the rules' prototype values: " + rules.error()};

    // Bombs, mixes and their effects with the values of the prototype file; then the defaults
    // for any the file does not name.
    Contents::RegisterBombContents([](const std::string& className, Contents::BombFactory factory) {
        PrototypeCatalogue::RegisterFactory(
            className, [factory](Engine::GameObject& prototype, const PrototypeCatalogue::Entry& entry) {
                factory(prototype, entry.values);
            });
    });
    // The effects the contents emit (visual only: they change no result), without their pictures,
    // since nothing here draws them.
    Contents::EffectPrototype::pictures() = Contents::EffectPrototype::Pictures::LeftOut;
    Contents::RegisterEffectContents([](const std::string& className, Contents::EffectFactory factory) {
        PrototypeCatalogue::RegisterFactory(
            className, [factory](Engine::GameObject& prototype, const PrototypeCatalogue::Entry& entry) {
                factory(prototype, entry.values);
            });
    });
    Session::RegisterSessionEffects([](const std::string& className, Contents::EffectFactory factory) {
        PrototypeCatalogue::RegisterFactory(
            className, [factory](Engine::GameObject& prototype, const PrototypeCatalogue::Entry& entry) {
                factory(prototype, entry.values);
            });
    });
    catalogue.BuildAll(*content);
    // Indexes what the file made, so the defaults below skip those names rather than making them twice.
    Kit::Content::Initialize();
    Contents::RegisterBombContents(*content);
    Contents::RegisterBlockerContents(*content);

    std::vector<Session::GoalPrototype> goals;
    for (const auto& entry : catalogue.entries())
        if (entry.kind == PrototypeCatalogue::Kind::Goal)
            goals.push_back({entry.name, entry.className, entry.values});
    Session::RegisterGoalContents(*content, goals);
    std::vector<Session::BonusPrototype> bonuses;
    for (const auto& entry : catalogue.entries())
        if (entry.kind == PrototypeCatalogue::Kind::Bonus)
            bonuses.push_back({entry.name, entry.className, entry.values});
    Session::RegisterBonusContents(*content, bonuses);
    Kit::Content::Initialize();
    sessions->FillPrototypeLists();

    user = Profile::CurrentUser::Create();
    Profile::CurrentUser::SetMain(user);
    user->SetItem(Profile::ItemID::life, kStartingLives);
    user->SetItem(Profile::ItemID::coin, kStartingCoins);
    return Engine::Ok();
}

}  // namespace Kestrov::App

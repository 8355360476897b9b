#include "app/SimScene.h"

#include "boosters/BoosterAssistant.h"

#include <chrono>

#include "app/GameContents.h"
#include "app/PrototypeCatalogue.h"
#include "app/SimQuestionAnswerer.h"
#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "kit/Content.h"
#include "level/HeadlessPageSwitcher.h"
#include "level/Project.h"
#include "meta/Question.h"
#include "rules/ControlAssistant.h"
#include "rules/HeadlessRulePresentation.h"
#include "session/Feedback.h"
#include "profile/CurrentUser.h"
#include "profile/ProfileServices.h"
#include "session/SessionAssistant.h"

namespace Kestrov::App {

Engine::Result<void> SimScene::Build(const PrototypeCatalogue& catalogue) {
    Level::PageSwitcher::Install(std::make_unique<Level::HeadlessPageSwitcher>());
    Rules::RulePresentation::Install(std::make_unique<Rules::HeadlessRulePresentation>());

    Engine::GameObject* scene = Engine::GameObject::Create("Scene");
    content = scene->AddComponent<Kit::Content>();
    scene->AddComponent<Level::Project>();
    field = scene->AddComponent<Field::FieldAssistant>();
    scene->AddComponent<Rules::ControlAssistant>();
    scene->AddComponent<Meta::Question>();
    answerer = scene->AddComponent<SimQuestionAnswerer>();
    scene->AddComponent<Session::Feedback>();
    scene->AddComponent<Boosters::BoosterAssistant>();
    // Last, so it finds every prototype of the registry when it is created.
    sessions = scene->AddComponent<Session::SessionAssistant>();

    // The effects the contents emit are visual only (they change no result): made without their
    // pictures, since nothing here draws them.
    GameContentOptions options;
    options.effectPictures = false;
    if (auto registered = RegisterGameContents(*content, catalogue, options); !registered)
        return Engine::Error{registered.error()};
    sessions->FillPrototypeLists();

    // The device clock of a run is its own game clock from a fixed moment, so nothing the profile
    // decides depends on the day the simulation runs.
    Profile::ProfileServices& services = Profile::ProfileServices::Current();
    services.deviceUtcNow = [] {
        const double seconds = Engine::World::Current().clock().time();
        return Profile::DateTime::FromDate(2024, 1, 1) +
               std::chrono::duration_cast<Profile::TimeSpan>(std::chrono::duration<double>(seconds));
    };
    services.deviceZone = [] { return Profile::TimeSpan::zero(); };

    user = Profile::CurrentUser::Create();
    Profile::CurrentUser::SetMain(user);
    user->SetItem(Profile::ItemID::life, kStartingLives);
    user->SetItem(Profile::ItemID::coin, kStartingCoins);
    return Engine::Ok();
}

}  // namespace Kestrov::App

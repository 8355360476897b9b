#include "app/SimScene.h"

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
    // Last, so it finds every prototype of the registry when it is created.
    sessions = scene->AddComponent<Session::SessionAssistant>();

    // The effects the contents emit are visual only (they change no result): made without their
    // pictures, since nothing here draws them.
    GameContentOptions options;
    options.effectPictures = false;
    if (auto registered = RegisterGameContents(*content, catalogue, options); !registered)
        return Engine::Error{registered.error()};
    sessions->FillPrototypeLists();

    user = Profile::CurrentUser::Create();
    Profile::CurrentUser::SetMain(user);
    user->SetItem(Profile::ItemID::life, kStartingLives);
    user->SetItem(Profile::ItemID::coin, kStartingCoins);
    return Engine::Ok();
}

}  // namespace Kestrov::App

#include "app/PlayScene.h"

#include "app/PlayLevelGrid.h"
#include "app/Version.h"
#include "engine/Camera.h"
#include "engine/World.h"
#include "ui/AudioAssistant.h"
#include "ui/CPanel.h"
#include "ui/LanguageSelector.h"
#include "ui/ScrollView.h"
#include "ui/UIActions.h"
#include "ui/UIAssistant.h"
#include "ui/UISceneReader.h"
#include "ui/UISources.h"

namespace Kestrov::App {

namespace {
// What the level buttons select until the catalogue takes over.
struct Selection {
    int level = 0;
    bool quit = false;
};
Selection& Selected() { return Engine::World::Current().State<Selection>(); }

UI::UIAssistant* Pages() { return UI::UIAssistant::main(); }
}  // namespace

Engine::Result<PlayScene> PlayScene::Build(Engine::World& world) {
    Engine::WorldScope scope(world);
    PlayScene scene;

    auto* fieldCameraObject = Engine::GameObject::Create("MainCamera");
    fieldCameraObject->SetTag("MainCamera");
    auto* fieldCamera = fieldCameraObject->AddComponent<Engine::Camera>();
    fieldCamera->orthographicSize = 5;
    fieldCamera->depth = 0;
    scene.fieldCamera_ = fieldCamera;

    // The interface is 9 x 16 scene units on a portrait screen, drawn over the field.
    auto* interface = Engine::GameObject::Create("UI");
    interface->SetActive(false);
    auto* uiCameraObject = Engine::GameObject::Create("UICamera");
    auto* uiCamera = uiCameraObject->AddComponent<Engine::Camera>();
    uiCamera->orthographicSize = 8;
    uiCamera->depth = 10;
    uiCamera->clear = Engine::Camera::Clear::Nothing;
    uiCamera->target = interface;
    uiCameraObject->localPosition = {0, 0, 0};
    scene.interface_ = interface;

    auto panels = UI::UISceneReader::LoadScene(world.resources(), interface);
    if (!panels) return Engine::Error{panels.error()};
    interface->GetComponent<UI::UIAssistant>()->camera = uiCamera;

    auto& sources = UI::UISources::current();
    sources.productVersion = VersionText();
    sources.selectedDesign = []() -> std::optional<UI::UISources::DesignView> {
        if (Selected().level <= 0) return std::nullopt;
        UI::UISources::DesignView view;
        view.number = Selected().level;
        return view;
    };

    scene.levelCount_ = static_cast<int>(world.resources().LoadAllTexts("Levels").size());
    if (Engine::GameObject* list = interface->FindChild("LevelList"))
        for (UI::ScrollView* scroll : list->GetComponentsInChildren<UI::ScrollView>(true)) {
            auto* grid = scroll->gameObject()->AddComponent<PlayLevelGrid>();
            grid->levelCount = scene.levelCount_;
        }

    const int levelCount = scene.levelCount_;
    UI::UIActions::Register("page", [](const std::string& name) {
        if (auto* pages = Pages()) pages->ShowPage(name);
    });
    UI::UIActions::Register("back", [](const std::string&) {
        if (auto* pages = Pages()) pages->ShowPreviousPage();
    });
    UI::UIActions::Register("level", [levelCount](const std::string& number) {
        if (UI::CPanel::uiAnimation() > 0) return;
        const int level = std::atoi(number.c_str());
        auto* pages = Pages();
        if (!pages) return;
        if (level < 1 || level > levelCount) {
            pages->ShowPage("MoreLevels");
            return;
        }
        Selected().level = level;
        pages->ShowPage("LevelSelectedPopup");
        UI::UISources::current().onRefresh.Invoke();
    });
    UI::UIActions::Register("play", [](const std::string&) {
        // The session starts the level here once it exists; the field page's frame shows meanwhile.
        if (auto* pages = Pages()) pages->ShowPage("Field");
    });
    UI::UIActions::Register("next", [](const std::string&) {
        UI::UIActions::Run("level:" + std::to_string(Selected().level + 1));
    });
    UI::UIActions::Register("restart", [](const std::string&) {
        UI::UIActions::Run("level:" + std::to_string(Selected().level));
    });
    UI::UIActions::Register("quit", [](const std::string&) { Selected().quit = true; });
    UI::UIActions::Register("mute", [](const std::string&) {
        if (auto* audio = UI::AudioAssistant::main()) audio->MuteButton();
    });
    UI::UIActions::Register("language", [interface](const std::string& direction) {
        if (auto* selector = interface->GetComponentInChildren<UI::LanguageSelector>(true))
            selector->Select(std::atoi(direction.c_str()));
    });

    interface->SetActive(true);
    return scene;
}

std::string PlayScene::CurrentPage() const {
    const UI::UIAssistant* pages = interface_ ? interface_->GetComponent<UI::UIAssistant>() : nullptr;
    const UI::Page* page = pages && !pages->history().empty() ? pages->GetCurrentPage() : nullptr;
    return page ? page->name : "";
}

bool PlayScene::quitRequested() const { return Selected().quit; }

void PlayScene::SelectLevel(int number) const { UI::UIActions::Run("level:" + std::to_string(number)); }

}  // namespace Kestrov::App

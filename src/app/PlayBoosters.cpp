/*
 * Connects the booster menu, panels and overlay to objects looked up by name in the scene, and
 * tells scripts where a booster's button stands. Attach adds the components, fills in their fields
 * and registers the action that starts a level or cancels a booster. Report works later from the
 * live state, turning the world positions of buttons into window pixels with the camera of the
 * page assistant.
 */
#include "app/PlayBoosters.h"

#include <cstdio>

#include "boosters/BoosterAssistant.h"
#include "boosters/BoosterButton.h"
#include "boosters/BoosterMenu.h"
#include "boosters/BoosterPanel.h"
#include "boosters/BoosterUI.h"
#include "boosters/IBooster.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "profile/CurrentUser.h"
#include "session/SessionInfo.h"
#include "ui/UIActions.h"
#include "ui/UIAssistant.h"

namespace Kestrov::App {

namespace {
// Follows the names one after another. Once one is not found the result stays null through the
// remaining names, so callers need to check just the final pointer.
Engine::GameObject* Path(Engine::GameObject* from, std::initializer_list<const char*> names) {
    for (const char* name : names) from = from ? from->FindChild(name) : nullptr;
    return from;
}

// A missing row or prototype means no panel is added, which lets Attach pass on the results of
// Path unchecked.
void AttachPanel(Engine::GameObject* row, Engine::GameObject* prototype, Boosters::BoosterPanel::Type type,
                 float spacing) {
    if (!row || !prototype) return;
    auto* panel = row->AddComponent<Boosters::BoosterPanel>();
    panel->button = prototype;
    panel->type = type;
    panel->spacing = spacing;
}
}  // namespace

// Each part of the scene is optional: without the field page or its overlay the rest is still set
// up, and the action is registered either way. A null interface sets up nothing.
void PlayBoosters::Attach(Engine::GameObject* interface) {
    if (!interface) return;
    interface->AddComponent<Boosters::BoosterMenu>();
    if (Engine::GameObject* menu = interface->FindChild("BoostersMenu"))
        AttachPanel(Path(menu, {"Box", "Boosters"}), Path(menu, {"Box", "Prototypes", "BoosterButton"}),
                    Boosters::BoosterPanel::Type::SingleUse, 1.8f);
    if (Engine::GameObject* field = interface->FindChild("Field")) {
        AttachPanel(Path(field, {"Bottom", "Boosters"}), Path(field, {"Bottom", "BoosterPrototypes", "BoosterButton"}),
                    Boosters::BoosterPanel::Type::MultipleUse, 1.45f);
        if (Engine::GameObject* overlay = field->FindChild("BoosterOverlay")) {
            auto* ui = interface->AddComponent<Boosters::BoosterUI>();
            ui->overlay = overlay;
            ui->cancel = overlay->FindChild("Cancel");
            ui->message = overlay->FindChild("Message");
        }
    }
    // The assistant is looked up when the action runs, not when it is registered, so a cancel with
    // no assistant present does nothing. Words other than these two are ignored.
    UI::UIActions::Register("boosters", [](const std::string& what) {
        if (what == "start") Boosters::BoosterMenu::StartLevel();
        if (what == "cancel")
            if (Boosters::BoosterAssistant* assistant = Boosters::BoosterAssistant::main()) assistant->Cancel();
    });
}

std::string PlayBoosters::Report(const std::string& prototypeName) {
    UI::UIAssistant* pages = UI::UIAssistant::main();
    const Engine::Camera* camera = pages ? pages->camera.get() : nullptr;
    if (!pages || !camera) return "none";
    // This name is taken by the overlay's button and is answered before the panels are searched,
    // with two numbers instead of four. A button hidden along with its overlay gives "none".
    if (prototypeName == "cancel") {
        Boosters::BoosterUI* overlay = Boosters::BoosterUI::main();
        Engine::GameObject* cancel = overlay ? overlay->cancel.get() : nullptr;
        if (!cancel || !cancel->activeInHierarchy()) return "none";
        const Engine::Vector3 at = cancel->position();
        const Engine::Vector2 pixels = camera->WorldToScreen({at.x, at.y}, Engine::Screen::current().size());
        char text[64];
        std::snprintf(text, sizeof text, "%.0f %.0f", pixels.x, pixels.y);
        return text;
    }
    for (auto* panel : pages->gameObject()->GetComponentsInChildren<Boosters::BoosterPanel>(false))
        for (Boosters::BoosterButton* button : panel->Buttons()) {
            Boosters::IBooster* booster = button->booster();
            // Matched by the name of the booster's object, not the button's; the first match ends
            // the search.
            if (!booster || booster->gameObject()->name() != prototypeName) continue;
            const Engine::Vector3 at = button->gameObject()->position();
            const Engine::Vector2 pixels = camera->WorldToScreen({at.x, at.y}, Engine::Screen::current().size());
            Profile::CurrentUser* user = Profile::CurrentUser::main();
            const int count = user ? user->GetItem(booster->itemID) : 0;
            bool chosen = false;
            // Chosen means that the session's list holds this very booster object, compared by
            // pointer. Without a session it stays 0, just as the count does without a user.
            if (const Session::SessionInfo* session = Session::SessionInfo::current())
                for (const auto& selected : session->selectedBoosters) chosen = chosen || selected.get() == booster;
            char text[96];
            // A button centred at 270.4, 812.7 whose booster is owned 3 times and chosen gives
            // "270 813 3 1".
            std::snprintf(text, sizeof text, "%.0f %.0f %d %d", pixels.x, pixels.y, count, chosen ? 1 : 0);
            return text;
        }
    return "none";
}

}  // namespace Kestrov::App

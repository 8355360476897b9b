/*
 * Turns clicks on a booster button into requests held by the session, and keeps the button's parts
 * in step with the inventory. Bind finds the parts and hooks the click, SetBooster supplies the
 * prototype, and Refresh repaints on each inventory signal while the component is enabled. OnClick
 * runs no booster itself: it edits selectedBoosters for a single-use booster and sets mBooster for
 * a multiple-use one.
 */
#include "boosters/BoosterButton.h"

#include <algorithm>

#include "boosters/BoosterAssistant.h"
#include "boosters/IMultipleUseBooster.h"
#include "boosters/ISingleUseBooster.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "level/PageSwitcher.h"
#include "profile/CurrentUser.h"
#include "profile/ItemCounter.h"
#include "profile/ProfileServices.h"
#include "session/SessionInfo.h"
#include "ui/Button.h"

namespace Kestrov::Boosters {

namespace {
// Compares addresses, so the session's list has to hold the same prototype object that the button
// was given.
bool IsChosen(const Session::SessionInfo& session, const IBooster* booster) {
    return std::any_of(session.selectedBoosters.begin(), session.selectedBoosters.end(),
                       [booster](const auto& chosen) { return chosen.get() == booster; });
}
}  // namespace

// Copies the base alone: part references, booster and connections start empty, so a copy never
// shares the original's click handler and has to be bound and given its booster again.
BoosterButton::BoosterButton(const BoosterButton& other) : Component(other) {}

// A missing child leaves its reference null, which Refresh tests for part by part.
void BoosterButton::Bind() {
    Engine::GameObject* object = gameObject();
    auto part = [object](const char* name) { return object->FindChild(name); };
    auto label = [&part](const char* name) -> Engine::TextLabel* {
        Engine::GameObject* child = part(name);
        return child ? child->GetComponent<Engine::TextLabel>() : nullptr;
    };
    button = object->GetComponent<UI::Button>();
    counter = label("Counter");
    nullCounter = part("NullCounter");
    title = label("Title");
    description = label("Description");
    selectedMark = part("Selected");
    Engine::GameObject* picture = part("Icon");
    icon = picture ? picture->GetComponent<Engine::Sprite>() : nullptr;
    // The old connection goes first: with two handlers on one button, a single click would choose
    // a single-use booster and at once unchoose it.
    click_ = {};
    if (UI::Button* pressed = button.get()) click_ = pressed->onClick.Connect([this] { OnClick(); });
}

// BoosterPanel::Fill binds the button itself, so this serves buttons that were placed by other
// means.
void BoosterButton::Awake() {
    if (!button.get()) Bind();
}

// The direct Refresh catches up with changes made while the button was disabled and not connected.
void BoosterButton::OnEnable() {
    refresh_ = Profile::ItemCounter::refresh().Connect([this] { Refresh(); });
    Refresh();
}

void BoosterButton::OnDisable() { refresh_ = {}; }

void BoosterButton::SetBooster(IBooster* prototype) {
    booster_ = prototype;
    Refresh();
}

void BoosterButton::OnClick() {
    IBooster* chosen = booster_.get();
    Session::SessionInfo* session = Session::SessionInfo::current();
    if (!chosen || !session) return;
    const bool singleUse = dynamic_cast<ISingleUseBooster*>(chosen) != nullptr;
    if (singleUse ? !session->settings.sBoostersEnable : !session->settings.mBoostersEnable) return;
    // Sent before the inventory is looked at, so presses that end at the store are reported too.
    Profile::ProfileServices::SendEvent("Booster Button Pressed", 0, BoosterAssistant::EventKeys(*chosen));
    Profile::CurrentUser* user = Profile::CurrentUser::main();
    // A missing user counts as holding none.
    if (!user || user->GetItem(chosen->itemID) <= 0) {
        Level::PageSwitcher::main().ShowPage(BoosterAssistant::storePage);
        return;
    }
    if (singleUse) {
        // Chosen on the pre-level menu: a second click takes the choice back.
        if (session->boosterSelected) return;
        auto& list = session->selectedBoosters;
        auto found = std::find_if(list.begin(), list.end(), [chosen](const auto& b) { return b.get() == chosen; });
        if (found != list.end())
            list.erase(found);
        else
            list.emplace_back(chosen);
        Refresh();
        return;
    }
    // One booster at a time, and only while the level is being played.
    BoosterAssistant* assistant = BoosterAssistant::main();
    if (!session->isPlaying || session->HasPendingBooster() || (assistant && assistant->IsRunning())) return;
    // Only a request: no item is spent here, since the manager takes it once the use has
    // completed.
    session->mBooster = chosen;
}

void BoosterButton::Refresh() {
    IBooster* shown = booster_.get();
    if (!shown) return;
    if (Profile::CurrentUser* user = Profile::CurrentUser::main()) {
        const int count = user->GetItem(shown->itemID);
        if (Engine::GameObject* none = nullCounter.get()) none->SetActive(count <= 0);
        if (Engine::TextLabel* label = counter.get()) {
            // Without a "NullCounter" part the counter stays visible and reads 0; with one, a
            // count of 0 hides the counter and shows the badge instead.
            label->gameObject()->SetActive(!nullCounter.get() || count > 0);
            label->SetText(std::to_string(count));
        }
    }
    if (Engine::TextLabel* label = title.get()) label->SetText(shown->Title());
    if (Engine::TextLabel* label = description.get()) label->SetText(shown->Description());
    // A booster without an icon leaves the picture the button already had.
    if (Engine::Sprite* picture = icon.get(); picture && !shown->icon.empty()) picture->image = shown->icon;
    if (Engine::GameObject* mark = selectedMark.get()) {
        const Session::SessionInfo* session = Session::SessionInfo::current();
        mark->SetActive(session && IsChosen(*session, shown));
    }
}

}  // namespace Kestrov::Boosters

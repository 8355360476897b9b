/*
 * Applies a tutorial's booster, hint and text-path options and undoes them when the dialogue ends.
 * The three switches go to the current session, while the key path goes to per-world state that
 * KeyPath() hands out by reference. Apply only assigns values, so running it at creation and again
 * as a step gives the same result.
 */
#include "dialogue/ActionSettings.h"

#include "engine/World.h"
#include "session/SessionInfo.h"

namespace Kestrov::Dialogues {

namespace {
struct SettingsState {
    std::string keyPath;
};
}  // namespace

std::string& ActionSettings::KeyPath() { return Engine::World::Current().State<SettingsState>().keyPath; }

void ActionSettings::Serialize(pugi::xml_node element) const {
    WriteBool(element, "mBooster", mBooster);
    WriteBool(element, "sBooster", sBooster);
    WriteBool(element, "rollback", rollback);
    WriteBool(element, "hints", hints);
    element.append_attribute("keyPath") = keyPath.c_str();
}

Engine::Result<void> ActionSettings::Deserialize(pugi::xml_node element) {
    ReadBool(element, "mBooster", mBooster);
    ReadBool(element, "sBooster", sBooster);
    ReadBool(element, "rollback", rollback);
    ReadBool(element, "hints", hints);
    // An element without this attribute keeps the path already held, "untitled" on a new action.
    if (pugi::xml_attribute a = element.attribute("keyPath")) keyPath = a.value();
    return Engine::Ok();
}

void ActionSettings::Apply() const {
    if (Session::SessionInfo* session = Session::SessionInfo::current()) {
        session->settings.mBoostersEnable = mBooster;
        session->settings.sBoostersEnable = sBooster;
        session->settings.showHints = hints;
    }
    KeyPath() = keyPath;
}

Engine::Routine ActionSettings::Logic() {
    Apply();
    co_return;
}

void ActionSettings::OnDialogueComplete() {
    // Rollback sets fixed values and remembers nothing: a switch that was off before the dialogue
    // is on afterwards.
    if (rollback)
        if (Session::SessionInfo* session = Session::SessionInfo::current()) {
            session->settings.mBoostersEnable = true;
            session->settings.sBoostersEnable = true;
            session->settings.showHints = true;
        }
    // Happens with or without rollback or a session, so the path does not outlive the dialogue.
    KeyPath().clear();
}

std::string ActionSettings::GetDetails() const {
    auto onOff = [](bool value) { return value ? "on" : "off"; };
    // The default values give "boosters on, booster menu on, hints on, texts dialogue/untitled,
    // rolled back".
    return std::string("boosters ") + onOff(mBooster) + ", booster menu " + onOff(sBooster) + ", hints " +
           onOff(hints) + ", texts dialogue/" + keyPath + (rollback ? ", rolled back" : "");
}

}  // namespace Kestrov::Dialogues

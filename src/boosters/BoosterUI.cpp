/*
 * Shows and hides the overlay around a booster's run. Show prepares the button and the text before
 * activating the object, then waits; Hide waits first and deactivates afterwards. Update clears up
 * when the overlay is still visible with no booster running.
 */
#include "boosters/BoosterUI.h"

#include "boosters/BoosterAssistant.h"
#include "engine/TextLabel.h"
#include "engine/World.h"

namespace Kestrov::Boosters {

void BoosterUI::Awake() {
    if (Engine::GameObject* shown = overlay.get()) shown->SetActive(false);
}

void BoosterUI::Update() {
    BoosterAssistant* assistant = BoosterAssistant::main();
    if (!IsShown() || !assistant || assistant->IsRunning()) return;
    overlay.get()->SetActive(false);
    // A run that was cut off may not have reached its own reset, and the rule would go on
    // reporting the booster's mode.
    assistant->boosterMode.Set(std::nullopt);
}

bool BoosterUI::IsShown() const {
    const Engine::GameObject* shown = overlay.get();
    return shown && shown->activeSelf();
}

Engine::Routine BoosterUI::Show(bool cancelable) {
    Engine::GameObject* shown = overlay.get();
    if (!shown) co_return;
    if (Engine::GameObject* button = cancel.get()) button->SetActive(cancelable);
    if (Engine::GameObject* text = message.get())
        if (auto* label = text->GetComponent<Engine::TextLabel>()) {
            BoosterAssistant* assistant = BoosterAssistant::main();
            IBooster* running = assistant ? assistant->currentLogic.get() : nullptr;
            label->SetText(running ? running->FirstMessage() : std::string());
        }
    shown->SetActive(true);
    // Real time, so the overlay comes even while the game's time stands still.
    co_await Engine::WaitRealtime{kShowTime};
}

Engine::Routine BoosterUI::Hide() {
    Engine::GameObject* shown = overlay.get();
    if (!shown) co_return;
    co_await Engine::WaitRealtime{kShowTime};
    // Looked up again, because the overlay may have been destroyed during the wait.
    if (Engine::GameObject* still = overlay.get()) still->SetActive(false);
}

}  // namespace Kestrov::Boosters

#pragma once
// The overlay shown while a booster runs (`BoosterUI::main()`): the booster's help text and, for a
// multiple-use booster, a cancel button (the action "boosters:cancel" cancels the running booster).
// The component sits on an always-active object and shows or hides its `overlay` object.

#include <string>

#include "engine/GameObject.h"
#include "engine/Life.h"
#include "engine/Routine.h"
#include "kit/ComponentAssistant.h"

namespace Kestrov::Boosters {

class BoosterUI : public Kit::ComponentAssistant<BoosterUI> {
    KESTROV_COMPONENT(BoosterUI)
public:
    static constexpr const char* showClip = "ScoreBonusShow";
    static constexpr const char* hideClip = "ScoreBonusHide";
    static constexpr float kShowTime = 0.2f;  // Real seconds the overlay takes to appear or go.

    Engine::WeakRef<Engine::GameObject> overlay;
    Engine::WeakRef<Engine::GameObject> cancel;   // Shown only for multiple-use boosters.
    Engine::WeakRef<Engine::GameObject> message;  // Its text label gets the running booster's help text.

    // Shows the overlay (with the cancel button when `cancelable`) and waits until it is in place.
    Engine::Routine Show(bool cancelable);
    Engine::Routine Hide();
    bool IsShown() const;

protected:
    void Awake() override;
    // A run that was cut off (the level was left while a booster ran) leaves no overlay behind.
    void Update() override;
};

}  // namespace Kestrov::Boosters

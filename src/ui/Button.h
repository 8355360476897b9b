#pragma once
// A pressable area of the interface: a rectangle of `size` scene units centred on its object. A press
// and release inside it clicks it: `onClick` is raised and `action` (see UIActions) runs. A button
// with nothing to do still catches presses, which is how a popup's backdrop keeps them from the
// panels below.

#include <string>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"

namespace Kestrov::UI {

class Button : public Engine::Component {
    KESTROV_COMPONENT(Button)
public:
    Button() = default;
    Button(const Button& other)
        : Component(other),
          size(other.size),
          action(other.action),
          interactable(other.interactable),
          pressedTint(other.pressedTint),
          disabledTint(other.disabledTint),
          clickSound(other.clickSound) {}

    Engine::Vector2 size{1, 1};
    std::string action;
    bool interactable = true;
    // The tint of the object's sprite while pressed (multiplied); white = no change.
    Engine::Color pressedTint = Engine::Color(0.85f, 0.85f, 0.85f, 1);
    // The tint of the object's sprite while not interactable (multiplied), set by SetInteractable.
    Engine::Color disabledTint = Engine::Color(0.5f, 0.5f, 0.5f, 1);
    std::string clickSound = "Click";  // AudioAssistant sound name; empty = silent.

    Engine::Event<> onClick;

    bool Contains(Engine::Vector2 worldPoint) const;
    // Runs the click as if pressed and released (also what the back key does to back buttons).
    void Click();
    void SetPressed(bool pressed);
    // Makes the button clickable or not, and shows it dimmed while it is not.
    void SetInteractable(bool value);
    bool pressed() const { return pressed_; }
    int clickCount() const { return clickCount_; }

private:
    bool pressed_ = false;
    int clickCount_ = 0;
};

}  // namespace Kestrov::UI

/*
 * Hit-tests a rectangle, fires clicks and tints the object's sprite for the pressed and disabled
 * states. Both tints are multiplied into one shared sprite colour and divided out again, so each
 * setter acts only on a real change of state.
 */
#include "ui/Button.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "ui/AudioAssistant.h"
#include "ui/UIActions.h"

namespace Kestrov::UI {

bool Button::Contains(Engine::Vector2 worldPoint) const {
    const Engine::GameObject* object = gameObject();
    if (!object) return false;
    // `size` is measured in the object's own space: 2 by 1 accepts local x from -1 to 1 and y from
    // -0.5 to 0.5, edges included.
    const Engine::Vector3 local = object->InverseTransformPoint(worldPoint);
    return std::fabs(local.x) <= size.x / 2 && std::fabs(local.y) <= size.y / 2;
}

void Button::Click() {
    if (!interactable) return;
    ++clickCount_;
    if (!clickSound.empty()) AudioAssistant::Shot(clickSound);
    // The action may switch pages and deactivate this object; keep what it needs first.
    const std::string act = action;
    onClick.Invoke();
    UIActions::Run(act);
}

namespace {
// Multiplies the sprite's tint by `k`, or divides it back out.
void Retint(Engine::Sprite* sprite, Engine::Color k, bool apply) {
    if (!sprite) return;
    if (apply) {
        sprite->tint = sprite->tint * k;
    } else {
        // Undoes the multiplication: 0.8 tinted by 0.5 is 0.4, and 0.4 / 0.5 is 0.8 again. A zero
        // factor skips the division.
        auto safe = [](float v, float f) { return f > 0 ? v / f : v; };
        sprite->tint = {safe(sprite->tint.r, k.r), safe(sprite->tint.g, k.g), safe(sprite->tint.b, k.b),
                        safe(sprite->tint.a, k.a)};
    }
}
}  // namespace

void Button::SetPressed(bool pressed) {
    // A repeated call would multiply the tint in twice, and one release would not lift it.
    if (pressed == pressed_) return;
    pressed_ = pressed;
    Retint(GetComponent<Engine::Sprite>(), pressedTint, pressed);
}

void Button::SetInteractable(bool value) {
    if (value == interactable) return;
    interactable = value;
    Retint(GetComponent<Engine::Sprite>(), disabledTint, !value);
}

}  // namespace Kestrov::UI

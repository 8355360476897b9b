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

void Button::SetPressed(bool pressed) {
    if (pressed == pressed_) return;
    pressed_ = pressed;
    if (auto* sprite = GetComponent<Engine::Sprite>()) {
        if (pressed) {
            sprite->tint = sprite->tint * pressedTint;
        } else {
            auto safe = [](float v, float k) { return k > 0 ? v / k : v; };
            sprite->tint = {safe(sprite->tint.r, pressedTint.r), safe(sprite->tint.g, pressedTint.g),
                            safe(sprite->tint.b, pressedTint.b), safe(sprite->tint.a, pressedTint.a)};
        }
    }
}

}  // namespace Kestrov::UI

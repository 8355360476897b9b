/*
 * Computes the backdrop's colour from the time since the last change instead of stepping it per
 * frame, so the fade's length doesn't depend on frame rate.
 */
#include "rules/ColoredBackground.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "engine/World.h"

namespace Kestrov::Rules {

Engine::Color ColoredBackground::Blend(Engine::Color from, Engine::Color to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

Engine::Color ColoredBackground::ColorAt(double now) const {
    if (actionTime < 0) return emptyColor;
    const double elapsed = now - actionTime;
    // Also keeps a zero `delay` from reaching the division; with 0.3, an elapsed 0.15 gives the
    // halfway blend.
    if (delay <= 0 || elapsed >= delay) return targetColor;
    return Blend(currentColor, targetColor, static_cast<float>(elapsed / delay));
}

void ColoredBackground::Fade(Engine::Color target) {
    const double now = Engine::World::Current().clock().unscaledTime();
    // Sampled before the target and start time change, so a fade interrupted midway continues from
    // the visible colour without a jump.
    currentColor = ColorAt(now);
    targetColor = target;
    actionTime = now;
}

void ColoredBackground::SetTargetColor(Engine::Color color, float power) {
    Fade(Blend(emptyColor, color, power));
}

void ColoredBackground::SetEmpty() { Fade(emptyColor); }

void ColoredBackground::Update() {
    Engine::Sprite* sprite = image.get();
    // `image` takes precedence; the object's own sprite is looked up only without it.
    if (!sprite && gameObject()) sprite = gameObject()->GetComponent<Engine::Sprite>();
    if (sprite) sprite->tint = ColorAt(Engine::World::Current().clock().unscaledTime());
}

}  // namespace Kestrov::Rules

#pragma once
// The backdrop behind the field that the chain rule tints with the colour of the chain being drawn:
// `SetTargetColor(color, power)` fades, over `delay` seconds of unscaled time, from the colour shown
// now to the blend from `emptyColor` toward `color` at `power` (0 gives `emptyColor`, 1 `color`);
// `SetEmpty()` fades back to `emptyColor`. Each frame the image (a sprite on the same object, or the
// one set in `image`) shows the colour of the fade at that moment. One per scene (`main()`).

#include "engine/Color.h"
#include "engine/Life.h"
#include "kit/ComponentAssistant.h"

namespace Kestrov::Engine {
class Sprite;
}

namespace Kestrov::Rules {

class ColoredBackground : public Kit::ComponentAssistant<ColoredBackground> {
    KESTROV_COMPONENT(ColoredBackground)
public:
    Engine::WeakRef<Engine::Sprite> image;
    Engine::Color emptyColor = Engine::Color::Clear();
    float delay = 0.3f;
    Engine::Color currentColor = Engine::Color::Clear();
    Engine::Color targetColor = Engine::Color::Clear();
    double actionTime = -1;  // Unscaled time of the last change; before any, the image shows emptyColor.

    void SetTargetColor(Engine::Color color, float power);
    void SetEmpty();
    // The colour the image shows at unscaled time `now`.
    Engine::Color ColorAt(double now) const;
    void Update() override;

    static Engine::Color Blend(Engine::Color from, Engine::Color to, float t);

private:
    void Fade(Engine::Color target);
};

}  // namespace Kestrov::Rules

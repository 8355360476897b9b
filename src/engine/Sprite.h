#pragma once
// A picture on a scene object: the image name (content/sprites/<image>.svg), its tint, its size in
// scene units and its drawing order. The game sets these; the front end draws them; headless, nothing
// draws. An empty image name draws a plain rectangle in the tint colour (backgrounds, bars).

#include <string>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace Kestrov::Engine {

class Sprite : public Component {
    KESTROV_COMPONENT(Sprite)
public:
    // How much of the picture shows: all of it, a share from the left, or a share of a full turn
    // clockwise from the top (the score bar).
    enum class FillMethod { None, Horizontal, Radial360 };

    std::string image;
    Color tint = Color::White();
    Vector2 size{1, 1};  // Scene units, before the object's scale.
    int order = 0;       // Higher draws later (on top); equal orders draw in scene order.
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;  // 0..1, used by the fill methods.
};

}  // namespace Kestrov::Engine

#pragma once
// An orthographic camera: it looks at its object's position and sees `orthographicSize` scene units
// above and below the centre (the width follows the screen's aspect). Cameras draw in order of
// `depth`. A camera with a `target` draws only that subtree (the interface has its own camera, so
// moving the field's camera does not move the buttons); a camera without one draws every root that
// no other camera targets.

#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Life.h"
#include "engine/Math.h"

namespace Kestrov::Engine {

class GameObject;

class Camera : public Component {
    KESTROV_COMPONENT(Camera)
public:
    enum class Clear { SolidColor, Nothing };

    float orthographicSize = 5;  // Half the visible height, scene units (default 5).
    int depth = 0;
    Clear clear = Clear::SolidColor;
    Color background = Color::FromHex(0x1B1430);
    WeakRef<GameObject> target;

    Vector2 center() const;
    // Scene units per pixel on a screen of `screen` pixels.
    float UnitsPerPixel(Vector2 screen) const;
    // Pixels (from the top-left, y downwards) to scene units and back.
    Vector2 ScreenToWorld(Vector2 pixels, Vector2 screen) const;
    Vector2 WorldToScreen(Vector2 world, Vector2 screen) const;

    // The enabled cameras of the current world, in drawing order (by depth, then by enabling).
    static std::vector<Camera*> all();
    // The camera tagged "MainCamera", else the first camera without a target, else null.
    static Camera* main();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Kestrov::Engine

#pragma once
// How the orthographic camera frames the active part of the field inside the field's rectangle of
// the layout, as plain computations (the front end applies them to its camera).

#include "engine/Math.h"
#include "field/FieldArea.h"
#include "kit/area.h"

namespace Kestrov::Field {

class GameCamera {
public:
    struct Frame {
        float size = 5;  // Half the visible height in scene units.
        Engine::Vector3 position;
    };

    // The size that fits the active window in the rectangle on a screen of `screenWidth` x
    // `screenHeight` pixels, and the position that centres it there (z = -10).
    static Frame Target(const Kit::area& active, const FieldArea& fieldArea, float slotOffset,
                        float screenWidth, float screenHeight);
    // One frame of ShowField: moves the camera towards the target at `speed` cells per second of
    // unscaled time.
    static Frame Step(const Frame& current, const Frame& target, float unscaledDeltaTime, float speed,
                      float slotOffset);
};

}  // namespace Kestrov::Field

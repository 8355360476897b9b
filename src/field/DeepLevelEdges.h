#pragma once
// The top and bottom edges of the active window of a deep level, in scene units: they jump into
// place when the level starts and then follow the window at 9 cells per second of unscaled time.

#include "kit/area.h"

namespace Kestrov::Field {

class DeepLevelEdges {
public:
    static constexpr float kCellsPerSecond = 9;
    static constexpr double kCloseEnough = 1e-10;  // Squared distance at which an edge has arrived.

    float top = 0;
    float bottom = 0;

    // Jumps both edges to the window: top = (up + 1) x slot_offset, bottom = down x slot_offset.
    void Place(const Kit::area& active, float slotOffset);
    // Moves both edges towards the window; true once both have arrived.
    bool Follow(const Kit::area& active, float slotOffset, float unscaledDeltaTime);
};

}  // namespace Kestrov::Field

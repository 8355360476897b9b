/*
 * Keeps two edges in step with a window of cells, either at once or by a limited step per call.
 */
#include "field/DeepLevelEdges.h"

#include <cmath>

namespace Kestrov::Field {

namespace {
// Moves `value` towards `target` by at most `step`; true when it has arrived.
bool Approach(float& value, float target, float step) {
    const double d = static_cast<double>(target) - value;
    // Landing exactly on the target when it is within one step prevents overshooting and swinging
    // around it.
    if (d * d <= DeepLevelEdges::kCloseEnough || std::fabs(d) <= step) {
        value = target;
        return true;
    }
    value += d > 0 ? step : -step;
    return false;
}
}  // namespace

void DeepLevelEdges::Place(const Kit::area& active, float slotOffset) {
    top = (active.up() + 1) * slotOffset;
    bottom = active.down() * slotOffset;
}

bool DeepLevelEdges::Follow(const Kit::area& active, float slotOffset, float unscaledDeltaTime) {
    const float step = kCellsPerSecond * slotOffset * unscaledDeltaTime;
    // Both results are stored before they are combined; a direct && would hold the bottom edge
    // back until the top arrived.
    const bool topDone = Approach(top, (active.up() + 1) * slotOffset, step);
    const bool bottomDone = Approach(bottom, active.down() * slotOffset, step);
    return topDone && bottomDone;
}

}  // namespace Kestrov::Field

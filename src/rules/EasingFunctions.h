#pragma once
// Easing curves for the swap animation; t runs from 0 to 1.

namespace Kestrov::Rules {

struct EasingFunctions {
    // 2t² for t < 0.5, otherwise (4 - 2t) t - 1: slow start, fast middle, slow end.
    static constexpr float easeInOutQuad(float t) { return t < 0.5f ? 2 * t * t : (4 - 2 * t) * t - 1; }
};

}  // namespace Kestrov::Rules

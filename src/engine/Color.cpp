/*
 * Shifts a colour by converting it to hue, saturation and brightness, moving those and converting
 * back. Channels are clamped first, so values outside 0..1 are lost even when all shifts are zero.
 */
#include "engine/Color.h"

#include <cmath>

namespace Kestrov::Engine {

Color Color::ShiftedHsv(float hue, float saturation, float brightness) const {
    const float red = std::clamp(r, 0.0f, 1.0f), green = std::clamp(g, 0.0f, 1.0f),
                blue = std::clamp(b, 0.0f, 1.0f);
    const float high = std::max({red, green, blue}), low = std::min({red, green, blue});
    const float range = high - low;
    // Greys have no hue and keep 0, so raising their saturation alone tints them red.
    float h = 0;
    if (range > 0) {
        if (high == red) {
            h = std::fmod((green - blue) / range, 6.0f);
        } else if (high == green) {
            h = (blue - red) / range + 2;
        } else {
            h = (red - green) / range + 4;
        }
        h /= 6;
    }
    float s = high > 0 ? range / high : 0;
    float v = high;
    h = std::fmod(h + hue, 1.0f);
    // fmod keeps the sign, so a hue of -0.25 becomes 0.75.
    if (h < 0) h += 1;
    s = std::clamp(s + saturation, 0.0f, 1.0f);
    v = std::clamp(v + brightness, 0.0f, 1.0f);
    // Back: the hue's sixth of the circle picks which channel rises or falls.
    const float sector = h * 6;
    // Adding 1 to a tiny negative hue can round to exactly 1, which makes the sector 6; the
    // remainder brings it back to 0.
    const int which = static_cast<int>(sector) % 6;
    const float f = sector - std::floor(sector);
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (which) {
        case 0:
            return {v, t, p, a};
        case 1:
            return {q, v, p, a};
        case 2:
            return {p, v, t, a};
        case 3:
            return {p, q, v, a};
        case 4:
            return {t, p, v, a};
        default:
            return {v, p, q, a};
    }
}

}  // namespace Kestrov::Engine

#pragma once
// An RGBA colour with float channels in 0..1, as the presentation components store tints.

#include <algorithm>
#include <cstdint>

namespace Kestrov::Engine {

struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    // From 8-bit channels, the form colours are picked in (0xRRGGBB plus alpha 0..255).
    static constexpr Color FromHex(uint32_t rgb, uint8_t alpha = 255) {
        return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f,
                alpha / 255.0f};
    }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;

    // This colour moved in the hue, saturation and brightness model: the hue turned by `hue` (a share
    // of the circle, wrapping round), saturation and brightness moved by `saturation` and `brightness`
    // and kept within 0..1. Alpha stays.
    Color ShiftedHsv(float hue, float saturation, float brightness) const;

    // A channel as a byte, clamped, for drawing back ends.
    static uint8_t ToByte(float channel) {
        return static_cast<uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
    }

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

}  // namespace Kestrov::Engine

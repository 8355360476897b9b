#pragma once
// A range of 32-bit floats between two bounds that need not be ordered. Text form "(min,max)";
// Parse reads the first "(decimal,decimal)" found in a text (no sign, no exponent, no blank after
// the comma; "3", "3.5" and ".5" are decimals).

#include <ostream>
#include <string>
#include <string_view>

#include "engine/Result.h"

namespace Kestrov::Kit {

struct FloatRange {
    float min = 0;
    float max = 0;

    constexpr FloatRange() = default;
    constexpr FloatRange(float value) : min(value), max(value) {}  // NOLINT: a float is the range (v, v).
    constexpr FloatRange(float min_, float max_) : min(min_), max(max_) {}

    constexpr float Min() const { return min < max ? min : max; }
    constexpr float Max() const { return min < max ? max : min; }
    // |max - min|.
    constexpr float interval() const { return Max() - Min(); }
    constexpr bool IsInRange(float value) const { return Min() <= value && value <= Max(); }
    // min + (max - min) * t with t clamped to 0..1.
    constexpr float Lerp(float t) const {
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return min + (max - min) * t;
    }

    std::string ToString() const;  // "(0.5,2)": shortest text that reads back to the same floats.
    // Throws FormatError when the text holds no range.
    static FloatRange Parse(std::string_view text);
    static Engine::Result<FloatRange> TryParse(std::string_view text);

    constexpr bool operator==(const FloatRange&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const FloatRange& value) { return out << value.ToString(); }

}  // namespace Kestrov::Kit

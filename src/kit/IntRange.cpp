#include "kit/IntRange.h"

#include <cmath>

#include "kit/FormatError.h"
#include "kit/TextScanner.h"

namespace Kestrov::Kit {

int IntRange::Lerp(float t) const {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const float from = static_cast<float>(min), to = static_cast<float>(max);
    // rint rounds in the default mode, to nearest with ties to even: 1.5 -> 2, 2.5 -> 2.
    const float value = std::rint(from + (to - from) * t);
    // Float rounding may step just past a bound of a huge range; stay inside it.
    const float low = std::fmin(from, to), high = std::fmax(from, to);
    const float clamped = std::fmin(std::fmax(value, low), high);
    if (clamped >= 2147483647.0f) return Max();
    return static_cast<int>(clamped);
}

std::string IntRange::ToString() const { return "(" + std::to_string(min) + "," + std::to_string(max) + ")"; }

Engine::Result<IntRange> IntRange::TryParse(std::string_view text) {
    const auto numbers = TextScanner::FindNumberList(text, TextScanner::NumberKind::Unsigned, 2, false);
    if (numbers) {
        const auto low = TextScanner::ToInt((*numbers)[0]);
        const auto high = TextScanner::ToInt((*numbers)[1]);
        if (low && high) return IntRange(*low, *high);
    }
    return Engine::Error{"Can't to parse \"" + std::string(text) +
                         "\" to IntRange format. It must have next format: (int,int)"};
}

IntRange IntRange::Parse(std::string_view text) {
    auto result = TryParse(text);
    if (!result) throw FormatError(result.error());
    return result.value();
}

}  // namespace Kestrov::Kit

/*
 * Writes a range as text and reads it back, with TryParse doing the reading and Parse turning its
 * error into an exception.
 */
#include "kit/FloatRange.h"

#include <charconv>

#include "kit/FormatError.h"
#include "kit/TextScanner.h"

namespace Kestrov::Kit {

namespace {
std::string ShortestText(float value) {
    char buffer[32];
    // to_chars adds no terminating zero, so the string is built up to result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
}  // namespace

std::string FloatRange::ToString() const { return "(" + ShortestText(min) + "," + ShortestText(max) + ")"; }

Engine::Result<FloatRange> FloatRange::TryParse(std::string_view text) {
    const auto numbers = TextScanner::FindNumberList(text, TextScanner::NumberKind::Decimal, 2, false);
    if (numbers) {
        const auto low = TextScanner::ToFloat((*numbers)[0]);
        const auto high = TextScanner::ToFloat((*numbers)[1]);
        // A matched pair can still fail conversion to float; that falls through to the same error
        // as text without a pair.
        if (low && high) return FloatRange(*low, *high);
    }
    return Engine::Error{"Can't to parse \"" + std::string(text) +
                         "\" to FloatRange format. It must have next format: (float,float)"};
}

FloatRange FloatRange::Parse(std::string_view text) {
    auto result = TryParse(text);
    if (!result) throw FormatError(result.error());
    return result.value();
}

}  // namespace Kestrov::Kit

/*
 * Turns a grid coordinate into text and back. Parse wraps TryParse, so both accept the same texts
 * and differ only in how they report failure.
 */
#include "kit/int2.h"

#include "kit/FormatError.h"
#include "kit/TextScanner.h"

namespace Kestrov::Kit {

std::string int2::ToString() const { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

Engine::Result<int2> int2::TryParse(std::string_view text) {
    // Text around the match is ignored: "at (3, -2)!" gives the pieces "3" and "-2", so x = 3 and
    // y = -2.
    const auto numbers = TextScanner::FindNumberList(text, TextScanner::NumberKind::Signed, 2, true);
    if (numbers) {
        const auto x = TextScanner::ToInt((*numbers)[0]);
        const auto y = TextScanner::ToInt((*numbers)[1]);
        // A component beyond 32 bits is reported like any other unreadable text.
        if (x && y) return int2(*x, *y);
    }
    return Engine::Error{"Can't to parse \"" + std::string(text) +
                         "\" to int2 format. It must have next format: (int,int)"};
}

int2 int2::Parse(std::string_view text) {
    auto result = TryParse(text);
    if (!result) throw FormatError(result.error());
    return result.value();
}

}  // namespace Kestrov::Kit

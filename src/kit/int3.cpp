/*
 * Writes a three-part coordinate as text and reads it back, by a search for the list and then a
 * range check on each number.
 */
#include "kit/int3.h"

#include "kit/FormatError.h"
#include "kit/TextScanner.h"

namespace Kestrov::Kit {

std::string int3::ToString() const {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ")";
}

Engine::Result<int3> int3::TryParse(std::string_view text) {
    const auto numbers = TextScanner::FindNumberList(text, TextScanner::NumberKind::Signed, 3, true);
    if (numbers) {
        const auto x = TextScanner::ToInt((*numbers)[0]);
        const auto y = TextScanner::ToInt((*numbers)[1]);
        const auto z = TextScanner::ToInt((*numbers)[2]);
        // One number outside int, as in "(1, 2, 3000000000)", rejects the whole text; a later
        // readable triple is not tried.
        if (x && y && z) return int3(*x, *y, *z);
    }
    return Engine::Error{"Can't to parse \"" + std::string(text) +
                         "\" to int3 format. It must have next format: (int,int,int)"};
}

int3 int3::Parse(std::string_view text) {
    auto result = TryParse(text);
    if (!result) throw FormatError(result.error());
    return result.value();
}

}  // namespace Kestrov::Kit

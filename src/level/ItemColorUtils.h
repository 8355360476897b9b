#pragma once
// Colour classes and the matching rule between two colours.

#include <string_view>
#include <vector>

#include "level/ItemColor.h"

namespace Kestrov::Level {

class ItemColorUtils {
public:
    // Every colour in enumeration order.
    static const std::vector<ItemColor>& allColors();
    // The colours below 100 (Red to Orange), in order.
    static const std::vector<ItemColor>& physiscalColors();

    static bool IsPhysicalColor(ItemColor color) { return static_cast<int>(color) < 100; }
    static bool IsUnknown(ItemColor color) { return color == ItemColor::Unknown; }
    static bool IsUniversalColor(ItemColor color) { return color == ItemColor::Universal; }
    // A colour that can take part in a match: physical or universal.
    static bool IsMatchableColor(ItemColor color) {
        return IsPhysicalColor(color) || IsUniversalColor(color);
    }
    // A content that has or will be given a colour: physical or unknown.
    static bool IsColored(ItemColor color) { return IsPhysicalColor(color) || IsUnknown(color); }
    // Both matchable, and equal or one of them universal.
    static bool IsMatchWith(ItemColor a, ItemColor b);

    // Whether `number` is one of the enumeration's values.
    static bool IsDefined(int number);
    // The enumeration name ("Red", "Universal"), or "" for a number that is not a colour.
    static std::string_view Name(ItemColor color);
};

}  // namespace Kestrov::Level

/*
 * Answers which colours exist, what they are called and which of them match. IsDefined rests on
 * Name, so the switch there decides which numbers count as colours. The two lists are written out
 * separately, so a new colour has to be added to them as well.
 */
#include "level/ItemColorUtils.h"

namespace Kestrov::Level {

const std::vector<ItemColor>& ItemColorUtils::allColors() {
    static const std::vector<ItemColor> colors = {
        ItemColor::Red,    ItemColor::Green,   ItemColor::Blue,      ItemColor::Yellow,   ItemColor::Purple,
        ItemColor::Orange, ItemColor::Unknown, ItemColor::Uncolored, ItemColor::Universal};
    return colors;
}

const std::vector<ItemColor>& ItemColorUtils::physiscalColors() {
    static const std::vector<ItemColor> colors = {ItemColor::Red,    ItemColor::Green,  ItemColor::Blue,
                                                  ItemColor::Yellow, ItemColor::Purple, ItemColor::Orange};
    return colors;
}

bool ItemColorUtils::IsMatchWith(ItemColor a, ItemColor b) {
    // Tested before equality, so Unknown with Unknown gives false, and so does Uncolored with
    // Universal.
    if (!IsMatchableColor(a) || !IsMatchableColor(b)) return false;
    return a == b || IsUniversalColor(a) || IsUniversalColor(b);
}

// The enumeration has a fixed int base, so casting a number outside it is well defined: 50 reaches
// no case and gives false.
bool ItemColorUtils::IsDefined(int number) { return !Name(static_cast<ItemColor>(number)).empty(); }

std::string_view ItemColorUtils::Name(ItemColor color) {
    switch (color) {
        case ItemColor::Red:
            return "Red";
        case ItemColor::Green:
            return "Green";
        case ItemColor::Blue:
            return "Blue";
        case ItemColor::Yellow:
            return "Yellow";
        case ItemColor::Purple:
            return "Purple";
        case ItemColor::Orange:
            return "Orange";
        case ItemColor::Unknown:
            return "Unknown";
        case ItemColor::Uncolored:
            return "Uncolored";
        case ItemColor::Universal:
            return "Universal";
    }
    return "";
}

}  // namespace Kestrov::Level

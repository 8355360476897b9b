/*
 * Maps items to names and back. ParseItemID searches allItemIDs through ItemIDName, so a new item
 * needs both its case in the switch and its entry in that array.
 */
#include "profile/ItemID.h"

#include <charconv>

namespace Kestrov::Profile {

std::string ItemIDName(ItemID item) {
    switch (item) {
        case ItemID::coin:
            return "coin";
        case ItemID::life:
            return "life";
        case ItemID::lifeslot:
            return "lifeslot";
        case ItemID::noads:
            return "noads";
        case ItemID::extramoves:
            return "extramoves";
        case ItemID::paint:
            return "paint";
        case ItemID::surprise:
            return "surprise";
        case ItemID::pearl:
            return "pearl";
        case ItemID::spin:
            return "spin";
        case ItemID::glove:
            return "glove";
        case ItemID::firework:
            return "firework";
        case ItemID::tornado:
            return "tornado";
    }
    // Reached by numbers outside the enum, such as 4, which gives "4". ParseItemID does not turn
    // that text back into an item.
    return std::to_string(static_cast<int>(item));
}

std::optional<ItemID> ParseItemID(std::string_view name) {
    for (ItemID item : allItemIDs)
        if (ItemIDName(item) == name) return item;
    int number = 0;
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    // The whole text must be a number: "100" finds glove, "100x" finds nothing.
    if (error != std::errc() || end != name.data() + name.size()) return std::nullopt;
    for (ItemID item : allItemIDs)
        if (static_cast<int>(item) == number) return item;
    return std::nullopt;
}

}  // namespace Kestrov::Profile

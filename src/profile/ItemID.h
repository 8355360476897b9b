#pragma once
// The kinds of inventory items. The numbers are stored in the profile and must never change.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Kestrov::Profile {

enum class ItemID : int {
    coin = 0,         // the currency of the store and of extra moves
    life = 1,         // lives available now
    lifeslot = 2,     // the most lives that refill by time
    noads = 3,        // while above 0, interstitial ads are not shown
    extramoves = 10,  // single-use boosters
    paint = 11,
    surprise = 12,
    pearl = 13,
    spin = 14,    // spins of the spin wheel
    glove = 100,  // multiple-use boosters
    firework = 101,
    tornado = 102,
};

// Every item in the order of their numbers.
inline constexpr std::array<ItemID, 12> allItemIDs = {
    ItemID::coin,     ItemID::life,  ItemID::lifeslot, ItemID::noads, ItemID::extramoves, ItemID::paint,
    ItemID::surprise, ItemID::pearl, ItemID::spin,     ItemID::glove, ItemID::firework,   ItemID::tornado};

// The item's name ("coin"); a number the game does not know (read from a stored profile) gives its
// decimal text.
std::string ItemIDName(ItemID item);
// The item named `name` ("coin") or numbered by it ("0"); nothing for any other text.
std::optional<ItemID> ParseItemID(std::string_view name);

}  // namespace Kestrov::Profile

#pragma once
// One line of a new player's inventory: an item and how many of it the player starts with.

// The item identifiers belong to the player profile; only the enumeration travels here.
namespace Kestrov::Profile {
enum class ItemID : int;
}

namespace Kestrov::Level {

struct InitialItem {
    Profile::ItemID type{};  // 0 (coin) until set.
    int initialCount = 0;
};

}  // namespace Kestrov::Level

#pragma once
// The count an item has in a profile that has never held it (the first-start inventory, scene data).

#include "profile/ItemID.h"

namespace Kestrov::Profile {

struct InitialItem {
    ItemID type = ItemID::coin;
    int initialCount = 0;
};

}  // namespace Kestrov::Profile

#include "field/SlotMap.h"

#include <algorithm>

namespace Kestrov::Field {

void SlotMap::Remove(Kit::int2 cell, Slot* slot) {
    auto it = map_.find(cell);
    if (it == map_.end() || it->second != slot) return;
    map_.erase(it);
    std::erase(order_, slot);
}

}  // namespace Kestrov::Field

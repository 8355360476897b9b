#pragma once
// Slots by cell, in the order they were added (the order every pass over the field uses).
// Slots remove themselves when they go, so the map never holds a slot that no longer exists.

#include <unordered_map>
#include <vector>

#include "kit/int2.h"

namespace Kestrov::Field {

class Slot;

class SlotMap {
public:
    Slot* Find(Kit::int2 cell) const {
        auto it = map_.find(cell);
        return it == map_.end() ? nullptr : it->second;
    }
    bool Contains(Kit::int2 cell) const { return map_.count(cell) != 0; }
    // False when the cell already has a slot.
    bool Add(Kit::int2 cell, Slot* slot) {
        if (!map_.emplace(cell, slot).second) return false;
        order_.push_back(slot);
        return true;
    }
    void Remove(Kit::int2 cell, Slot* slot);
    void Clear() {
        map_.clear();
        order_.clear();
    }
    size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }
    auto begin() const { return order_.begin(); }
    auto end() const { return order_.end(); }
    const std::vector<Slot*>& values() const { return order_; }

private:
    std::unordered_map<Kit::int2, Slot*> map_;
    std::vector<Slot*> order_;
};

}  // namespace Kestrov::Field

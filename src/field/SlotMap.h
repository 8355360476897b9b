#pragma once
// Slots by cell, in the order they were added (the order every pass over the field uses).
// Slots remove themselves when they go, so the map never holds a slot that no longer exists.
//
// A cell is found in a dense grid over the box of the cells added so far (grown, with some room,
// when a slot is added outside it; negative coordinates are fine). A cell so far away that the box
// would grow beyond kMaxGridCells is kept in a small hash map beside the grid instead.
// Invariant: every cell holds at most one slot, found either in the grid (inside the box) or in
// `outside_` (never both), and `order_` lists exactly those slots in the order they were added.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "kit/int2.h"

namespace Kestrov::Field {

class Slot;

class SlotMap {
public:
    // The most cells the grid covers; a slot whose cell would grow it further goes to the hash map.
    static constexpr int64_t kMaxGridCells = int64_t{1} << 16;

    Slot* Find(Kit::int2 cell) const {
        const int64_t dx = int64_t{cell.x} - minX_;
        const int64_t dy = int64_t{cell.y} - minY_;
        if (static_cast<uint64_t>(dx) < static_cast<uint64_t>(width_) &&
            static_cast<uint64_t>(dy) < static_cast<uint64_t>(height_))
            return grid_[static_cast<size_t>(dy * width_ + dx)];
        return outside_.empty() ? nullptr : FindOutside(cell);
    }
    bool Contains(Kit::int2 cell) const { return Find(cell) != nullptr; }
    // False when the cell already has a slot (or `slot` is null).
    bool Add(Kit::int2 cell, Slot* slot);
    // Takes the cell's slot out when it is `slot`; nothing otherwise.
    void Remove(Kit::int2 cell, Slot* slot);
    // Empties the map; the grid keeps its box, so a field added again does not grow it again.
    void Clear();
    size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }
    auto begin() const { return order_.begin(); }
    auto end() const { return order_.end(); }
    const std::vector<Slot*>& values() const { return order_; }

private:
    Slot* FindOutside(Kit::int2 cell) const;
    // The grid's entry for a cell inside the box, else null.
    Slot** GridEntry(Kit::int2 cell);
    // Grows the box to take in `cell`; false (box unchanged) when it would cover too many cells.
    bool GrowTo(Kit::int2 cell);

    // The box: x in [minX_, minX_ + width_), y in [minY_, minY_ + height_); empty at first.
    int64_t minX_ = 0;
    int64_t minY_ = 0;
    int64_t width_ = 0;
    int64_t height_ = 0;
    std::vector<Slot*> grid_;  // Row by row (y), width_ cells each; null where there is no slot.
    std::unordered_map<Kit::int2, Slot*> outside_;
    std::vector<Slot*> order_;
};

}  // namespace Kestrov::Field

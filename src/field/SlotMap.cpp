/*
 * Stores slots by cell and keeps the order they were added in. Add tries the grid first, grows it
 * if the cell lies outside, and falls back to the hash map when growth is refused. Growing also
 * pulls in outside cells that the new box covers, so a lookup needs to try only one of the two
 * stores.
 */
#include "field/SlotMap.h"

#include <algorithm>

namespace Kestrov::Field {

Slot* SlotMap::FindOutside(Kit::int2 cell) const {
    auto it = outside_.find(cell);
    return it == outside_.end() ? nullptr : it->second;
}

Slot** SlotMap::GridEntry(Kit::int2 cell) {
    // Widened to 64 bits before subtracting, since the distance between two far cells can exceed
    // the int range.
    const int64_t dx = int64_t{cell.x} - minX_;
    const int64_t dy = int64_t{cell.y} - minY_;
    if (dx < 0 || dy < 0 || dx >= width_ || dy >= height_) return nullptr;
    return &grid_[static_cast<size_t>(dy * width_ + dx)];
}

bool SlotMap::GrowTo(Kit::int2 cell) {
    const int64_t x = cell.x;
    const int64_t y = cell.y;
    int64_t minX = x, minY = y, maxX = x, maxY = y;  // Inclusive.
    if (width_ > 0) {
        // Room for a few more rows or columns on the side that grows: fields are added row by row.
        const int64_t roomX = std::max<int64_t>(4, width_ / 2);
        const int64_t roomY = std::max<int64_t>(4, height_ / 2);
        const int64_t oldMaxX = minX_ + width_ - 1;
        const int64_t oldMaxY = minY_ + height_ - 1;
        // Room is added only on the side that grows. With x from 0 to 9, adding x = 10 gives roomX
        // 5 and a new maximum of 15, so the width goes from 10 to 16.
        minX = x < minX_ ? x - roomX : minX_;
        maxX = x > oldMaxX ? x + roomX : oldMaxX;
        minY = y < minY_ ? y - roomY : minY_;
        maxY = y > oldMaxY ? y + roomY : oldMaxY;
        if ((maxX - minX + 1) * (maxY - minY + 1) > kMaxGridCells) {
            // Without the room, then.
            minX = std::min(minX_, x);
            maxX = std::max(oldMaxX, x);
            minY = std::min(minY_, y);
            maxY = std::max(oldMaxY, y);
        }
    }
    const int64_t width = maxX - minX + 1;
    const int64_t height = maxY - minY + 1;
    // Refused before any member changes, which lets Add fall back to the hash map.
    if (width * height > kMaxGridCells) return false;
    std::vector<Slot*> grid(static_cast<size_t>(width * height), nullptr);
    for (int64_t row = 0; row < height_; ++row)
        std::copy_n(grid_.begin() + static_cast<ptrdiff_t>(row * width_), width_,
                    grid.begin() + static_cast<ptrdiff_t>((minY_ + row - minY) * width + (minX_ - minX)));
    grid_ = std::move(grid);
    minX_ = minX;
    minY_ = minY;
    width_ = width;
    height_ = height;
    // Cells kept outside that the box now covers move into the grid.
    for (auto it = outside_.begin(); it != outside_.end();) {
        // GridEntry reads the box members, so they must already describe the new box here.
        if (Slot** entry = GridEntry(it->first)) {
            *entry = it->second;
            it = outside_.erase(it);
        } else {
            ++it;
        }
    }
    return true;
}

bool SlotMap::Add(Kit::int2 cell, Slot* slot) {
    if (!slot || Find(cell)) return false;
    Slot** entry = GridEntry(cell);
    if (!entry && GrowTo(cell)) entry = GridEntry(cell);
    if (entry)
        *entry = slot;
    else
        outside_.emplace(cell, slot);
    order_.push_back(slot);
    return true;
}

void SlotMap::Remove(Kit::int2 cell, Slot* slot) {
    // A slot that is not the one registered at this cell must not evict the current holder.
    if (!slot || Find(cell) != slot) return;
    if (Slot** entry = GridEntry(cell))
        *entry = nullptr;
    else
        outside_.erase(cell);
    std::erase(order_, slot);
}

void SlotMap::Clear() {
    std::fill(grid_.begin(), grid_.end(), nullptr);
    outside_.clear();
    order_.clear();
}

}  // namespace Kestrov::Field

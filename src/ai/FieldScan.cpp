#include "ai/FieldScan.h"

#include <algorithm>
#include <typeinfo>

#include "ai/AIPlayer.h"
#include "contents/LineBomb.h"
#include "field/IBlock.h"
#include "field/IChip.h"
#include "field/ISlotContent.h"
#include "field/Slot.h"
#include "kit/Utils.h"

namespace Kestrov::AI {

FieldScan::FieldScan() { Read(); }

void FieldScan::Read() {
    cells_.clear();
    minX_ = minY_ = width_ = height_ = 0;
    const Field::SlotMap& active = Field::Slot::allActive();
    if (active.empty()) return;
    int64_t minX = active.values().front()->position.x, maxX = minX;
    int64_t minY = active.values().front()->position.y, maxY = minY;
    for (const Field::Slot* slot : active) {
        minX = std::min<int64_t>(minX, slot->position.x);
        maxX = std::max<int64_t>(maxX, slot->position.x);
        minY = std::min<int64_t>(minY, slot->position.y);
        maxY = std::max<int64_t>(maxY, slot->position.y);
    }
    // A field spread so wide that a grid would not pay is walked through the map instead.
    if ((maxX - minX + 1) * (maxY - minY + 1) > Field::SlotMap::kMaxGridCells) return;
    minX_ = minX;
    minY_ = minY;
    width_ = maxX - minX + 1;
    height_ = maxY - minY + 1;
    cells_.assign(static_cast<size_t>(width_ * height_), Cell{});
    for (const Field::Slot* slot : active) {
        Cell& cell = cells_[static_cast<size_t>(Index(slot->position))];
        cell.slot = slot;
        const Field::ISlotContent* content = slot->GetBlock();
        if (!content) content = slot->GetCurrentContent();
        cell.breaksBeside = content && content->BreaksBesideMatches() && !content->destroying();
    }
}

void FieldScan::BrokenBeside(const std::vector<Kit::int2>& cells, std::vector<const Field::Slot*>& broken) {
    broken.clear();
    if (cells_.empty()) {
        // No grid (see the constructor): the lookups of the slots themselves.
        broken = AIPlayer::BrokenBeside(cells);
        return;
    }
    ++mark_;
    // A cell outside the box holds no active slot, so it needs no mark to be passed over.
    for (const Kit::int2& cell : cells)
        if (const int index = Index(cell); index >= 0) cells_[static_cast<size_t>(index)].inList = mark_;
    for (const Kit::int2& cell : cells)
        for (Kit::Side side : Kit::Utils::straightSides) {
            const int index = Index(cell + Kit::Utils::ToInt2(side));
            if (index < 0) continue;
            Cell& near = cells_[static_cast<size_t>(index)];
            if (!near.slot || !near.breaksBeside || near.inList == mark_ || near.listed == mark_) continue;
            near.listed = mark_;
            broken.push_back(near.slot);
        }
}

void FieldScan::Around(const std::vector<Kit::int2>& cells, int reach,
                       std::vector<const Field::Slot*>& around) {
    around.clear();
    if (cells_.empty()) {
        for (const Kit::int2& cell : cells)
            for (int dx = -reach; dx <= reach; ++dx)
                for (int dy = -reach; dy <= reach; ++dy) {
                    const Field::Slot* slot = Field::Slot::allActive().Find(cell + Kit::int2{dx, dy});
                    if (slot && std::find(around.begin(), around.end(), slot) == around.end())
                        around.push_back(slot);
                }
        return;
    }
    ++mark_;
    for (const Kit::int2& cell : cells) {
        // A cell given again adds nothing: everything around it is listed already.
        if (const int index = Index(cell); index >= 0) {
            if (cells_[static_cast<size_t>(index)].inList == mark_) continue;
            cells_[static_cast<size_t>(index)].inList = mark_;
        }
        // The part of the square around the cell inside the box, walked in the same order.
        const int64_t x0 = std::max<int64_t>(int64_t{cell.x} - reach - minX_, 0);
        const int64_t x1 = std::min<int64_t>(int64_t{cell.x} + reach - minX_, width_ - 1);
        const int64_t y0 = std::max<int64_t>(int64_t{cell.y} - reach - minY_, 0);
        const int64_t y1 = std::min<int64_t>(int64_t{cell.y} + reach - minY_, height_ - 1);
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y) {
                Cell& near = cells_[static_cast<size_t>(y * width_ + x)];
                if (!near.slot || near.listed == mark_) continue;
                near.listed = mark_;
                around.push_back(near.slot);
            }
    }
}

const Contents::LineBomb* FieldScan::UnblockedLineBomb(const Field::Slot* slot) {
    const Field::IChip* chip = slot->chip();
    if (!chip || slot->GetBlock()) return nullptr;
    // Whether a cast succeeds depends on the chip's class alone: each class is cast once.
    const std::type_info* type = &typeid(*chip);
    // The same class has the same type_info within the program; comparing names is the fallback.
    auto known = std::find_if(chipClasses_.begin(), chipClasses_.end(),
                              [type](const ChipClass& seen) { return seen.type == type; });
    if (known == chipClasses_.end())
        known = std::find_if(chipClasses_.begin(), chipClasses_.end(),
                             [type](const ChipClass& seen) { return *seen.type == *type; });
    if (known != chipClasses_.end() && !known->lineBomb) return nullptr;
    const auto* bomb = dynamic_cast<const Contents::LineBomb*>(chip);
    if (known == chipClasses_.end()) chipClasses_.push_back({type, bomb != nullptr});
    return bomb;
}

}  // namespace Kestrov::AI

/*
 * Decides where a chip moves next when gravity acts. On each entry into the Gravity mode a walk
 * from the unblocked generator cells along the falling links collects the straight cells.
 * GetFallingSlot then answers for one cell: its first linked target if that is free, otherwise a
 * diagonal that CheckTarget allows. The straight cells matter only to the diagonals.
 */
#include "field/RealisticChipPhysic.h"

#include <algorithm>
#include <string>

#include "engine/World.h"
#include "field/IBlock.h"
#include "field/IChip.h"
#include "field/ISlotModifier.h"
#include "field/Slot.h"
#include "field/SlotGenerator.h"
#include "field/SlotGeneratorExtended.h"
#include "kit/Utils.h"
#include "level/Project.h"

namespace Kestrov::Field {

namespace {
bool Holds(const std::vector<Slot*>& list, const Slot* slot) {
    return std::find(list.begin(), list.end(), slot) != list.end();
}
bool IsGeneratorCell(const Slot* slot) {
    // Both generator kinds feed their cells straight.
    for (auto& ref : slot->modifiers) {
        ISlotModifier* modifier = ref.get();
        if (dynamic_cast<SlotGenerator*>(modifier) || dynamic_cast<SlotGeneratorExtended*>(modifier))
            return true;
    }
    return false;
}
}  // namespace

void RealisticChipPhysic::Initialize() {
    // Dropping the old connection first keeps a repeated Initialize from running the analysis
    // twice per mode change.
    subscription_.Disconnect();
    subscription_ = Level::Project::onPlayingModeChanged().Connect(
        [this](Rules::PlayingMode mode) { OnStartFalling(mode); });
}

void RealisticChipPhysic::OnStartFalling(Rules::PlayingMode mode) {
    if (mode != Rules::PlayingMode::Gravity) return;
    closed.clear();
    opened.clear();
    straightSlots.clear();
    for (Slot* slot : Slot::all())
        if (!slot->GetBlock() && IsGeneratorCell(slot)) opened.push_back(slot);
    straightSlots = opened;
    // `opened` is the queue and `closed` holds the cells already expanded. A blocked cell is not
    // entered, so cells below it count as straight only if another path reaches them.
    while (!opened.empty()) {
        Slot* s = opened.front();
        opened.erase(opened.begin());
        closed.push_back(s);
        for (auto& [side, ref] : s->falling) {
            Slot* t = ref.get();
            if (t && !t->GetBlock() && !Holds(straightSlots, t) && !Holds(opened, t) && !Holds(closed, t)) {
                straightSlots.push_back(t);
                opened.push_back(t);
            }
        }
    }
}

bool RealisticChipPhysic::IsStraight(const Slot* slot) const { return Holds(straightSlots, slot); }

Slot* RealisticChipPhysic::GetFallingSlot(Slot* currentSlot) {
    if (!currentSlot) return nullptr;
    Kit::Side side = Kit::Side::Null;
    Slot* target = nullptr;
    // Only the first link that has a target counts; later directions are not tried even when that
    // target is taken.
    for (auto& [direction, ref] : currentSlot->falling) {
        if (Slot* t = ref.get()) {
            side = direction;
            target = t;
            break;
        }
    }
    if (!target) return nullptr;
    if (IsAvailableForFalling(target)) return target;
    IChip* below = target->chip();
    if (below && below->falling) return nullptr;  // Wait for it to move on.
    const bool belowResting = below && !target->GetBlock();
    Slot* above = (*currentSlot)[Kit::Utils::MirrorSide(side)];
    const bool aboveResting = above && above->chip() && !above->GetBlock() && !above->chip()->falling;
    const bool locked = belowResting && aboveResting;
    // The random draw happens once per call that gets this far, even if neither diagonal turns out
    // to be open. It only picks which side is tried first.
    const int d = Engine::World::Current().random().Value() > 0.5f ? 1 : -1;
    Slot* result = nullptr;
    if (CheckTarget(currentSlot, locked, side, -d, result)) return result;
    if (CheckTarget(currentSlot, locked, side, d, result)) return result;
    return nullptr;
}

bool RealisticChipPhysic::CheckTarget(Slot* slot, bool locked, Kit::Side directionSide, int offsetDirection,
                                      Slot*& target) const {
    // One rotation step is 45 degrees, so two steps give the cell at right angles to the fall,
    // next to this one.
    const Kit::Side diagonal = Kit::Utils::RotateSide(directionSide, offsetDirection);
    const Kit::Side beside = Kit::Utils::RotateSide(directionSide, 2 * offsetDirection);
    // `target` is written even when the answer is false, so callers may use it only after true.
    target = (*slot)[diagonal];
    if (!target || !IsAvailableForFalling(target)) return false;
    Slot* n = (*slot)[beside];
    if (n && !n->GetBlock() && n->chip()) return false;  // A chip beside blocks the slide.
    // A hole or a blocked cell beside allows the slide even when `locked` is set; the last two
    // tests apply only to an empty, open cell beside.
    if (!n || n->GetBlock()) return true;
    if (locked) return false;
    return !IsStraight(target);
}

}  // namespace Kestrov::Field

/*
 * Turns the project-wide notice that a content is about to be destroyed into a hit on the stone's
 * own cell, listening from Initialize() until OnKill().
 */
#include "contents/StoneChip.h"

#include "field/Slot.h"
#include "level/Project.h"

namespace Kestrov::Contents {

void StoneChip::Initialize() {
    IChip::Initialize();
    listener_.Set(Level::Project::onSlotContentPrepareToDestroy().Connect(
        [this](Field::ISlotContent* content) { OnPrepareToDestroy(content); }));
}

void StoneChip::OnKill() {
    listener_.Reset();
    IChip::OnKill();
}

void StoneChip::OnPrepareToDestroy(Field::ISlotContent* content) {
    if (destroying() || content == this) return;
    Field::Slot* own = slot.get();
    if (!own || own->GetBlock()) return;
    Kit::int2 cell;
    if (!BlockerHelper::IsMatchedChip(content, cell) || BlockerHelper::IsStone(content)) return;
    // The stone's own cell (distance 0) and the four beside it (1) pass; a diagonal neighbour is
    // at 1 + 1 = 2 and is ignored.
    if (cell.FourSideDistanceTo(own->position) >= 2) return;
    BlockerHelper::HitCell(own);
}

Engine::Routine StoneChip::Destroying() {
    PlaySound("Destroying");
    PlayClip("Destroying");
    Engine::Routine clip = BlockerHelper::WaitForClip(this, "Destroying");
    co_await clip;
}

}  // namespace Kestrov::Contents

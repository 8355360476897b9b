/*
 * Turns the destruction of a matched chip near the ice into a hit on the ice's own cell.
 * Initialize connects the listener that drives this and OnKill drops it.
 */
#include "contents/Ice.h"

#include "engine/World.h"
#include "field/Slot.h"
#include "level/Project.h"

namespace Kestrov::Contents {

namespace {
struct IceState {
    bool crushed = false;
};
}  // namespace

bool& Ice::crushed() { return Engine::World::Current().State<IceState>().crushed; }

void Ice::Initialize() {
    IBlock::Initialize();
    listener_.Set(Level::Project::onSlotContentPrepareToDestroy().Connect(
        [this](Field::ISlotContent* content) { OnPrepareToDestroy(content); }));
}

void Ice::OnKill() {
    listener_.Reset();
    IBlock::OnKill();
}

void Ice::OnPrepareToDestroy(Field::ISlotContent* content) {
    // Ice that is already breaking takes no second hit, and its own notice is ignored.
    if (destroying() || content == this) return;
    Field::Slot* own = slot.get();
    Kit::int2 cell;
    if (!own || !BlockerHelper::IsMatchedChip(content, cell)) return;
    // Distance 0 is the chip under the ice, 1 a side neighbour.
    if (cell.FourSideDistanceTo(own->position) >= 2 || BlockerHelper::IsStone(content)) return;
    BlockerHelper::HitCell(own);
}

Engine::Routine Ice::Destroying() {
    // Raised before the clip is awaited, so the flag is up while the ice still breaks.
    crushed() = true;
    PlaySound("Destroying");
    PlayClip("Destroying");
    Engine::Routine clip = BlockerHelper::WaitForClip(this, "Destroying");
    co_await clip;
}

}  // namespace Kestrov::Contents

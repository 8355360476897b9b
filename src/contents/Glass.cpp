/*
 * Shows the glass's layers and plays its clips, keeping the picture index one below the layer, so
 * layers 3 to 1 use entries 2 to 0.
 */
#include "contents/Glass.h"

#include "field/Slot.h"
#include "session/CollectionGoal.h"

namespace Kestrov::Contents {

void Glass::OnChangeLayer(int layer) {
    PlaySound("LayerDown");
    PlayClip("LayerDown");
    // Follows the argument, not _layer, so callers pass the layer already set.
    shownPicture = layer - 1;
}

Engine::Routine Glass::Destroying() {
    PlaySound("Destroying");
    PlayClip("Destroying");
    Engine::Routine clip = BlockerHelper::WaitForClip(this, "Destroying");
    co_await clip;
}

bool Glass::IsCompatibleWithGoal(const Session::ILevelGoal* goal) const {
    // The cast gives null for other goal types and for a null goal, so both are refused.
    const auto* collection = dynamic_cast<const Session::CollectionGoal*>(goal);
    return collection && Session::ILevelGoal::IsOfPrototype(this, collection->target);
}

void Glass::OnSetupByContentInfo(Field::Slot* target, const Level::SlotContent& info) {
    // A layer outside 1..3 has no picture: it is kept in range (and logged).
    _layer = BlockerHelper::ReadLayer(info, startLayer, kMaxLayers, target ? target->position : Kit::int2{});
    shownPicture = _layer - 1;
}

}  // namespace Kestrov::Contents

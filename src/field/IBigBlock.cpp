/*
 * Forwards a block's multi-cell work to BigObjectHelper, passing this block's own list of slots.
 */
#include "field/IBigBlock.h"

#include "field/BigObjectHelper.h"
#include "field/Slot.h"

namespace Kestrov::Field {

std::vector<Slot*> IBigBlock::GetSlots() const { return BigObjectHelper::LiveSlots(slots); }

void IBigBlock::BigSetup(Slot* slot) { BigObjectHelper::BigSetup(slot, this, slots); }

// Applies unless a derived block overrides it.
std::vector<Kit::int2> IBigBlock::Shape() const { return BigObjectHelper::DefaultShape(); }

}  // namespace Kestrov::Field

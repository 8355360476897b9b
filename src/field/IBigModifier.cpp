/*
 * Forwards a modifier's multi-cell work to BigObjectHelper, passing this modifier's own list of
 * slots.
 */
#include "field/IBigModifier.h"

#include "field/BigObjectHelper.h"
#include "field/Slot.h"

namespace Kestrov::Field {

std::vector<Slot*> IBigModifier::GetSlots() const { return BigObjectHelper::LiveSlots(slots); }

void IBigModifier::BigSetup(Slot* slot) { BigObjectHelper::BigSetup(slot, this, slots); }

// Applies unless a derived modifier overrides it.
std::vector<Kit::int2> IBigModifier::Shape() const { return BigObjectHelper::DefaultShape(); }

}  // namespace Kestrov::Field

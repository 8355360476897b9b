#pragma once
// The base of cell modifiers: contents that lie on the cell under or around the chip (dirt, glass,
// generators, teleports, water).

#include "field/ISlotContent.h"

namespace Kestrov::Field {

class ISlotModifier : public ISlotContent {
public:
    Kind kind() const override { return Kind::Modifier; }
};

}  // namespace Kestrov::Field

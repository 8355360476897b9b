#pragma once
// The base of blocks: contents that cover a slot and take the hits meant for what lies under them.

#include "field/ISlotContent.h"

namespace Kestrov::Field {

class IBlock : public ISlotContent {
public:
    Kind kind() const override { return Kind::Block; }
    // Whether a chip may lie under the block (ice and locks: yes; sandwiches: no).
    virtual bool CanItContainChip() const { return true; }
};

}  // namespace Kestrov::Field

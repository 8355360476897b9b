#pragma once
// The rule's view of a chip mix: a live object made when two listed special chips are swapped onto
// each other. It is told the two chips, then activated; its own routine does the rest, and the rule
// waits for its object to be gone. The mix kinds derive from it.

#include "kit/ILiveContent.h"

namespace Kestrov::Field {
class IChip;
}

namespace Kestrov::Rules {

class IChipMix : public Kit::ILiveContent {
public:
    virtual void Prepare(Field::IChip* first, Field::IChip* second) = 0;
    // Starts the mix's routine; it runs to its first wait at once.
    virtual void Activate() = 0;
};

}  // namespace Kestrov::Rules

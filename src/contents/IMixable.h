#pragma once
// A chip with its own mixing logic (colour bombs, rockets, lava). When two chips are mixed, the one
// with the higher priority runs its `Mixing` with the other as its partner (IMixableChipMix).

#include "engine/Routine.h"

namespace Kestrov::Field {
class IChip;
}

namespace Kestrov::Contents {

class IMixable {
public:
    virtual ~IMixable() = default;
    virtual int GetMixingLogicPriority() const = 0;
    // The combined blast with `secondChip` as the partner; null partner when the chip goes off alone.
    virtual Engine::Routine Mixing(Field::IChip* secondChip) = 0;
};

}  // namespace Kestrov::Contents

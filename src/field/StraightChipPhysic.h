#pragma once
// Chips fall only along their slot's falling links; among several free targets one is picked at
// random (platform source).

#include "field/IChipPhysic.h"

namespace Kestrov::Field {

class StraightChipPhysic : public IChipPhysic, public IDefault {
public:
    Slot* GetFallingSlot(Slot* currentSlot) override;
    bool MovesOnlyIntoFreeTargets() const override { return true; }
    const char* ClassName() const override { return "StraightChipPhysic"; }
};

}  // namespace Kestrov::Field

#pragma once
// Chips fall along their first falling link and, when it is taken by a resting chip, slide
// diagonally around obstacles. Cells fed straight from a generator (found once per entry into the
// Gravity mode) are left to be filled from above.

#include <vector>

#include "engine/Event.h"
#include "engine/Life.h"
#include "field/IChipPhysic.h"
#include "kit/Side.h"
#include "rules/PlayingMode.h"

namespace Kestrov::Field {

class RealisticChipPhysic : public IChipPhysic {
public:
    std::vector<Slot*> straightSlots;  // Result of the last analysis; valid while the field stands.
    std::vector<Slot*> closed;
    std::vector<Slot*> opened;

    Slot* GetFallingSlot(Slot* currentSlot) override;
    // Listens to mode changes; one subscription per session (the level's listeners are cleared when
    // it ends).
    void Initialize() override;
    const char* ClassName() const override { return "RealisticChipPhysic"; }

    void OnStartFalling(Rules::PlayingMode mode);
    // Whether a chip in `slot` may slide 45 degrees off `directionSide` towards `offsetDirection`.
    bool CheckTarget(Slot* slot, bool locked, Kit::Side directionSide, int offsetDirection,
                     Slot*& target) const;

private:
    bool IsStraight(const Slot* slot) const;
    Engine::Connection subscription_;
};

}  // namespace Kestrov::Field

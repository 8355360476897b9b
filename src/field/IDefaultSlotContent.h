#pragma once
// The default contents of a cell (plain chips, generators), which the field may replace freely.

#include "level/LevelDesign.h"
#include "level/SlotSettings.h"

namespace Kestrov::Field {

class IDefaultSlotContent {
public:
    virtual ~IDefaultSlotContent() = default;
    // Whether the content belongs on a new cell of the design (the level editor's default fill).
    virtual bool CanBeSetInNewSlot(const Level::LevelDesign& design,
                                   const Level::SlotSettings& slot) const = 0;
};

}  // namespace Kestrov::Field

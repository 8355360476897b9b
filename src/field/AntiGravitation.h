#pragma once
// Per-cell gravity directions: a cell's entry enables falling towards each straight side whose Bool
// parameter ("Right", "Top", "Left", "Bottom") is true. A cell without an entry gets no direction
// at all, so its chip stays where it is.

#include "field/ILevelExtension.h"

namespace Kestrov::Field {

class AntiGravitation : public ILevelExtension {
    KESTROV_COMPONENT(AntiGravitation)
public:
    void Setup(const Level::LevelExtensionInfo& extensionInfo) override;
};

}  // namespace Kestrov::Field

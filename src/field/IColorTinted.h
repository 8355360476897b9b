#pragma once
// A picture whose tint follows the colour of the content it belongs to (a chip's sprite, a
// destruction effect's particles). Recolouring a content retints every one of them under it.

#include "engine/Component.h"
#include "level/ItemColor.h"

namespace Kestrov::Field {

class IColorTinted : public Engine::Component {
public:
    virtual void SetTint(Level::ItemColor color) = 0;
};

}  // namespace Kestrov::Field

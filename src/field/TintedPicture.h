#pragma once
// A picture of an effect (or a content) that takes the colour of what it belongs to: recolouring
// sets the tint of the sprite and of the particle system on its object to the colour's own shade
// (the chips' fill colours), keeping each one's alpha. Colours that are not physical (none, any)
// give white.

#include "engine/Color.h"
#include "field/IColorTinted.h"

namespace Kestrov::Field {

class TintedPicture : public IColorTinted {
    KESTROV_COMPONENT(TintedPicture)
public:
    Level::ItemColor color = Level::ItemColor::Uncolored;  // The last colour set.

    void SetTint(Level::ItemColor value) override;
    static Engine::Color ColorOf(Level::ItemColor color);
};

}  // namespace Kestrov::Field

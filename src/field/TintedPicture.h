#pragma once
// A picture of an effect (or a content) that takes the colour of what it belongs to: recolouring
// sets the tint of its picture to the colour's own shade (the chips' fill colours), keeping the
// alpha. The picture is `target` (a sprite, a particle system or a text label, so one object can
// carry tinted and untinted parts); without a target, every one of those on its object. Colours that
// are not physical (none, any) give white.

#include "engine/Color.h"
#include "engine/Life.h"
#include "field/IColorTinted.h"

namespace Kestrov::Field {

class TintedPicture : public IColorTinted {
    KESTROV_COMPONENT(TintedPicture)
public:
    Engine::WeakRef<Engine::Component> target;
    Level::ItemColor color = Level::ItemColor::Uncolored;  // The last colour set.

    void SetTint(Level::ItemColor value) override;
    void RemapReferences(const Engine::CloneMap& map) override;
    static Engine::Color ColorOf(Level::ItemColor color);
};

}  // namespace Kestrov::Field

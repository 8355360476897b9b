#pragma once
// Registering the extra chips and the modifiers that act on chips: "StoneChip", "LavaChip",
// "LifeBuoyChip", "Pearl", "IngredientChip", "Dynamite", "IngredientHolder", "River", "Water" and
// "Teleport", and the reactions between moves that work on them (ingredients, water, the flood's
// life buoys, lava, rivers, the ice's spreading, dynamite).
//
// With a factory sink (the prototype catalogue's RegisterFactory, wired by the app) each class gets
// a factory that adds its component to a prototype object and reads the prototype's values
// ("destroyReward", "color", "layer", "rocketEffect", "explosionEffect", "waveEffect", "delay").
// With the content registry alone, the default prototypes are made under their class names.

#include "contents/RegisterBlockerContents.h"

namespace Kestrov::Kit {
class Content;
}

namespace Kestrov::Contents {

void RegisterExtraContents(const BlockerFactorySink& sink);
// Makes the default prototypes in the registry (and initialises it); names already registered are
// left alone.
void RegisterExtraContents(Kit::Content& registry);

}  // namespace Kestrov::Contents

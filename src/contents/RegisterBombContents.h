#pragma once
// Registering the bombs, the chip mixes and their strike effects.
//
// With a factory sink (the prototype catalogue's RegisterFactory, wired by the app) each class gets
// a factory that adds its component to a prototype object and reads the prototype's values. With
// the content registry alone, the default prototypes are made directly under their usual names
// ("SimpleBomb", "HorizontalBomb", "VerticalBomb", "CrossBomb", ..., "BigExplosionMix",
// "CrossExplosionMix", "WideCrossExplosionMix", "IMixableChipMix", "NodeEffect", "RocketEffect").

#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "level/LevelParameter.h"

namespace Kestrov::Kit {
class Content;
}

namespace Kestrov::Contents {

using BombFactory =
    std::function<void(Engine::GameObject& prototype, const std::vector<Level::LevelParameter>& values)>;
using BombFactorySink = std::function<void(const std::string& className, BombFactory factory)>;

// The class names served: SimpleBomb, GrayBomb, CrossBomb, CrossGrayBomb, NodeBomb, ColoredNodeBomb,
// NodeGrayBomb, RocketChip, BigExplosionMix, CrossExplosionMix, IMixableChipMix, NodeEffect,
// RocketEffect, LineExplosionEffect.
void RegisterBombContents(const BombFactorySink& sink);
// Makes the default prototypes in the registry (and initialises it). Names already registered are
// left alone.
void RegisterBombContents(Kit::Content& registry);

}  // namespace Kestrov::Contents

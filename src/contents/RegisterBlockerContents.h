#pragma once
// Registering the layered blockers: "Ice", "LockBlock", "Sandwich", "UndeadBlocker", "Shell",
// "Dirt", "Glass" and "GummyBear".
//
// With a factory sink (the prototype catalogue's RegisterFactory, wired by the app) each class gets
// a factory that adds its component to a prototype object and reads the prototype's values
// ("destroyReward", "destroyLayerReward", "layer", "maxLayer", "size", "reference", "nodeEffect").
// With the content registry alone, the default prototypes are made under their class names with the
// values content/prototypes.xml gives them.

#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "level/LevelParameter.h"

namespace Kestrov::Kit {
class Content;
}

namespace Kestrov::Contents {

using BlockerFactory =
    std::function<void(Engine::GameObject& prototype, const std::vector<Level::LevelParameter>& values)>;
using BlockerFactorySink = std::function<void(const std::string& className, BlockerFactory factory)>;

// Hands every blocker class's factory to the sink. From then on this world's blockers come from the
// sink's catalogue, so RegisterFieldContents no longer makes the defaults.
void RegisterBlockerContents(const BlockerFactorySink& sink);
// Makes the default prototypes in the registry (and initialises it). Names already registered are
// left alone.
void RegisterBlockerContents(Kit::Content& registry);
// Whether this world's blockers were handed to a catalogue.
bool BlockersFromCatalogue();

}  // namespace Kestrov::Contents

#pragma once
// The field's prototypes: "Slot", "SimpleChip", "Generator", "GeneratorExtended", "Wall" and
// "AntiGravitation".
//
// FieldPrototypeBuilders  per class name (as the prototype catalogue names classes), what to add to
//                         a fresh prototype object, reading its tuning values (a generator's "delay",
//                         a chip's "destroyReward"); the game's start-up hands them to its catalogue
// RegisterFieldContents   makes the six prototypes directly in a registry with their default values
//                         (tests, benchmarks, tools without the catalogue file), skipping names the
//                         registry already holds, and the blockers' defaults unless the world takes
//                         those from its catalogue (RegisterBlockerContents)

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "level/LevelParameter.h"

namespace Kestrov::Kit {
class Content;
}

namespace Kestrov::Contents {

using FieldPrototypeBuilder =
    std::function<void(Engine::GameObject& prototype, const std::vector<Level::LevelParameter>& values)>;

std::vector<std::pair<std::string, FieldPrototypeBuilder>> FieldPrototypeBuilders();

void RegisterFieldContents(Kit::Content& registry);

}  // namespace Kestrov::Contents

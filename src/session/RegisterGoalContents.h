#pragma once
// Registers the goal prototypes in the content registry. Each prototype names its goal class and
// carries its tuning values ("param" entries as in content/prototypes.xml): "counter" and
// "collectionEffect" (presentation prototypes, by name, for every goal), "target" and
// "toDestroyAllTargets" (collections), "sodaChip" and "sodaLevel" (flood), "gummyBear", and
// "ingredientChip". Called at start-up with the catalogue's goal entries (and by tests with their
// own).

#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "level/LevelParameter.h"

namespace Kestrov::Kit {
class Content;
}

namespace Kestrov::Session {

class ILevelGoal;

struct GoalPrototype {
    std::string name;       // Registry name ("CollectSimpleChip").
    std::string className;  // Goal class ("CollectionGoal").
    std::vector<Level::LevelParameter> values;
};

// Adds the goal component of `className` to `prototype` and sets its values; null (logged) for a
// class that is not a goal.
ILevelGoal* AddGoalComponent(Engine::GameObject& prototype, std::string_view className,
                             const std::vector<Level::LevelParameter>& values);
// Makes one prototype per entry in the registry; returns how many were made.
int RegisterGoalContents(Kit::Content& registry, const std::vector<GoalPrototype>& prototypes);

}  // namespace Kestrov::Session

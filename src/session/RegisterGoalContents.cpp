/*
 * Builds goal prototypes from data: the class name picks the goal component, its own values are
 * set first and the values common to the goals last. RegisterGoalContents hands the entries to the
 * shared RegisterClassPrototypes together with AddGoalComponent. Values that are missing leave the
 * defaults of the component in place.
 */
#include "session/RegisterGoalContents.h"

#include "engine/Log.h"
#include "kit/Content.h"
#include "session/ClassPrototypes.h"
#include "session/CollectionGoal.h"
#include "session/ColorCollectionGoal.h"
#include "session/FloodGoal.h"
#include "session/GummyBearGoal.h"
#include "session/IngredientsGoal.h"
#include "session/StarsGoal.h"
#include "session/TimerGoal.h"

namespace Kestrov::Session {

namespace {
const Level::LevelParameter* Find(const std::vector<Level::LevelParameter>& values, std::string_view name) {
    return Level::LevelParameter::Find(values, name);
}
// An empty text counts as missing, so a blank entry in the data cannot wipe out a default
// prototype name.
void Text(const std::vector<Level::LevelParameter>& values, std::string_view name, std::string& out) {
    if (const auto* p = Find(values, name); p && !p->Text.empty()) out = p->Text;
}
}  // namespace

ILevelGoal* AddGoalComponent(Engine::GameObject& prototype, std::string_view className,
                             const std::vector<Level::LevelParameter>& values) {
    ILevelGoal* goal = nullptr;
    if (className == "CollectionGoal") {
        auto* g = prototype.AddComponent<CollectionGoal>();
        Text(values, "target", g->target);
        // Unlike the texts, a flag is taken whenever it is present, so an explicit false does
        // override the default.
        if (const auto* p = Find(values, "toDestroyAllTargets")) g->toDestroyAllTargets = p->Bool();
        goal = g;
    } else if (className == "ColorCollectionGoal") {
        goal = prototype.AddComponent<ColorCollectionGoal>();
    } else if (className == "FloodGoal") {
        auto* g = prototype.AddComponent<FloodGoal>();
        Text(values, "sodaChip", g->sodaChip);
        Text(values, "sodaLevel", g->sodaLevel);
        goal = g;
    } else if (className == "GummyBearGoal") {
        auto* g = prototype.AddComponent<GummyBearGoal>();
        Text(values, "gummyBear", g->gummyBear);
        goal = g;
    } else if (className == "IngredientsGoal") {
        auto* g = prototype.AddComponent<IngredientsGoal>();
        Text(values, "ingredientChip", g->ingredientChip);
        goal = g;
    } else if (className == "StarsGoal") {
        goal = prototype.AddComponent<StarsGoal>();
    } else if (className == "TimerGoal") {
        goal = prototype.AddComponent<TimerGoal>();
    } else {
        Engine::LogError("\"" + std::string(className) + "\" is not a goal class");
        return nullptr;
    }
    // The branch for unknown classes has already returned, so goal is not null here. A new goal
    // class has to assign goal in its branch to receive these two values.
    Text(values, "counter", goal->counter);
    Text(values, "collectionEffect", goal->collectionEffect);
    return goal;
}

int RegisterGoalContents(Kit::Content& registry, const std::vector<GoalPrototype>& prototypes) {
    return RegisterClassPrototypes(registry, prototypes, "Goals", AddGoalComponent);
}

}  // namespace Kestrov::Session

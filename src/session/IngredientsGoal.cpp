/*
 * Counts destroyed ingredient chips down to zero, with both counts kept in the current world's
 * state instead of in the goal. SetInfo loads them from the goal entry and starts listening; each
 * matching destruction then goes through the base's Collect, which lowers the target and refreshes
 * the counters. Serialize and Deserialize use the same two parameter names as SetInfo, so a
 * resumed entry continues from the saved numbers.
 */
#include "session/IngredientsGoal.h"

#include "engine/World.h"
#include "field/IChip.h"
#include "field/ISlotContent.h"
#include "field/Slot.h"
#include "level/Project.h"
#include "session/TargetCounter.h"

namespace Kestrov::Session {

namespace {
struct IngredientCounts {
    int target = 0;
    int active = 0;
};
IngredientCounts& Counts() { return Engine::World::Current().State<IngredientCounts>(); }
}  // namespace

int& IngredientsGoal::targetCount() { return Counts().target; }
int& IngredientsGoal::activeCount() { return Counts().active; }

void IngredientsGoal::SetInfo(const Level::LevelGoalInfo& goalInfo, SessionInfo& session) {
    ILevelGoal::SetInfo(goalInfo, session);
    Listen(Level::Project::onSlotContentDestroyed().Connect(
        [this](Field::ISlotContent* content) { OnDestroyed(content); }));
    // Each goal set up overwrites the shared counts, so the last one decides them. A missing
    // "target" gives 0, which already reads as complete.
    targetCount() = IntParameter(goalInfo, "target");
    activeCount() = IntParameter(goalInfo, "active");
}

void IngredientsGoal::OnDestroyed(Field::ISlotContent* content) {
    if (!IsOfPrototype(content, ingredientChip)) return;
    // The count is shared: only the first live ingredient goal counts, so one ingredient lowers it
    // once however many ingredient goals the level has.
    auto goals = Kit::ILiveContent::GetAll<IngredientsGoal>([](IngredientsGoal* g) { return g->exists(); });
    if (!goals.empty() && goals.front() != this) return;
    // With a collection effect the count drops only when the flight lands, so the goal stays
    // incomplete until then. The callback captures nothing and touches only the world's count, so
    // it still works if the goal is gone by that time.
    Collect(content, FirstCounter(), Level::ItemColor::Unknown, [] { --targetCount(); });
}

std::vector<TargetCounter*> IngredientsGoal::GetCurrentCounters(SessionInfo&) {
    TargetCounter* made = TargetCounter::Make(counter);
    made->SetGoal(this);
    return {made};
}

std::vector<TargetCounter*> IngredientsGoal::GetPreviewCounters(ILevelGoal* goal, const Level::LevelDesign&,
                                                                const Level::LevelGoalInfo& goalInfo,
                                                                PreviewType type) {
    TargetCounter* made = TargetCounter::Make(counter);
    switch (type) {
        case PreviewType::Target:
            // The number comes from the entry, not the shared count, because a preview may have no
            // live goal behind it.
            made->ShowValue(std::to_string(IntParameter(goalInfo, "target")));
            break;
        case PreviewType::Complete:
            made->Complete();
            break;
        case PreviewType::Current:
            if (goal) goal->ShowValue(made);
            break;
    }
    return {made};
}

void IngredientsGoal::ShowValue(TargetCounter* target) {
    if (IsComplete()) {
        target->Complete();
    } else {
        target->ShowValue(std::to_string(targetCount()));
    }
}

int IngredientsGoal::GetAssess(const Field::Slot* slot) const {
    if (!slot) return 0;
    for (Field::Slot* other : Field::Slot::all()) {
        // Only slots of the same column with a greater y count: an ingredient at (3, 6) makes the
        // slot at (3, 2) worth 10, while (3, 6) itself and (3, 7) get 0 from it.
        if (other->x() != slot->x() || other->y() <= slot->y()) continue;
        if (IsOfPrototype(other->chip(), ingredientChip)) return 10;
    }
    return 0;
}

void IngredientsGoal::Serialize(pugi::xml_node element) const {
    element.append_attribute("target") = targetCount();
    element.append_attribute("active") = activeCount();
}

void IngredientsGoal::Deserialize(pugi::xml_node element, Level::LevelGoalInfo& goalInfo) const {
    // An absent attribute leaves the entry's own value in place.
    if (pugi::xml_attribute a = element.attribute("target")) goalInfo["target"].SetInt(a.as_int());
    if (pugi::xml_attribute a = element.attribute("active")) goalInfo["active"].SetInt(a.as_int());
}

}  // namespace Kestrov::Session

/*
 * Guards an ingredient's life at both ends: Hit lets it be destroyed only on a holder cell, and
 * GenerationCondition decides whether a generator may make another. The two are linked by
 * `lastDestroyDate`, which Destroying writes and GenerationCondition compares with the session's
 * match date.
 */
#include "contents/IngredientChip.h"

#include "contents/BlockerHelper.h"
#include "contents/IngredientHolder.h"
#include "engine/World.h"
#include "field/Slot.h"
#include "level/SlotSettings.h"
#include "session/IngredientsGoal.h"
#include "session/SessionInfo.h"

namespace Kestrov::Contents {

namespace {
struct IngredientState {
    int lastDestroyDate = 0;
};
}  // namespace

int& IngredientChip::lastDestroyDate() {
    return Engine::World::Current().State<IngredientState>().lastDestroyDate;
}

int IngredientChip::Hit(const Field::HitContextPtr& hitContext) {
    Field::Slot* own = slot.get();
    if (!own || !own->GetModifier<IngredientHolder>()) return 0;
    return IChip::Hit(hitContext);
}

Engine::Routine IngredientChip::Destroying() {
    if (const Session::SessionInfo* session = Session::SessionInfo::current())
        lastDestroyDate() = session->matchDate;
    PlaySound("Destroying");
    PlayClip("Destroying");
    Engine::Routine clip = BlockerHelper::WaitForClip(this, "Destroying");
    co_await clip;
}

bool IngredientChip::GenerationCondition() const {
    Session::SessionInfo* session = Session::SessionInfo::current();
    if (!session) return false;
    Session::IngredientsGoal* goal = nullptr;
    for (auto& g : session->GetGoals())
        if ((goal = dynamic_cast<Session::IngredientsGoal*>(g.get()))) break;
    if (!goal || session->isCompleteTarget || goal->IsComplete()) return false;
    // Ingredients being destroyed are not counted: with an active count of 2, one standing and one
    // breaking give 1, so this check passes.
    const int live =
        Kit::ILiveContent::Count<IngredientChip>([](IngredientChip* c) { return !c->destroying(); });
    if (live >= Session::IngredientsGoal::activeCount()) return false;
    // Blocks a new ingredient in the wave that destroyed one: a stored 4 refuses at match date 4
    // and passes at 5.
    if (lastDestroyDate() >= session->matchDate) return false;
    // Drawn last, so a refusal by an earlier check uses up no random number. A draw of 0.3
    // refuses, 0.5 makes one.
    return Engine::World::Current().random().Value() > kSkipChance;
}

bool IngredientChip::IsCompatibleWithGoal(const Session::ILevelGoal* goal) const {
    return dynamic_cast<const Session::IngredientsGoal*>(goal) != nullptr;
}

bool IngredientChip::IsTagVisible(const Level::SlotSettings& cell) {
    const Level::SlotContent* generator = cell.GetSlotContent("Generator");
    const Level::LevelParameter* on =
        generator ? generator->FindParameter("condition_IngredientChip") : nullptr;
    return on && on->Int() == 1;
}

}  // namespace Kestrov::Contents

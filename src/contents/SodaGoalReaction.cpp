/*
 * Tops up the buoys of a flood level: Flood() finds the session's first flood goal, which both
 * decides whether the reaction is suitable and names the chip to add, and React() adds two only
 * when its search finds none in play.
 */
#include "contents/SodaGoalReaction.h"

#include "contents/LifeBuoyChip.h"
#include "field/FieldAssistant.h"
#include "field/Slot.h"
#include "session/FloodGoal.h"
#include "session/SessionInfo.h"

namespace Kestrov::Contents {

namespace {
Session::FloodGoal* Flood() {
    Session::SessionInfo* session = Session::SessionInfo::current();
    if (!session) return nullptr;
    for (auto& goal : session->GetGoals())
        if (auto* flood = dynamic_cast<Session::FloodGoal*>(goal.get())) return flood;
    return nullptr;
}
}  // namespace

bool SodaGoalReaction::IsSuitable() const { return Flood() != nullptr; }

Engine::Task<Rules::ReactionResult> SodaGoalReaction::React() {
    // One usable buoy is enough to stop here; one that is being destroyed, or has no active slot,
    // does not count.
    for (LifeBuoyChip* buoy : Kit::ILiveContent::AllOf<LifeBuoyChip>())
        if (Field::Slot* cell = buoy->slot.get(); cell && cell->isActiveSlot && !buoy->destroying())
            co_return Rules::ReactionResult::Complete;
    Session::FloodGoal* flood = Flood();
    const std::string buoy = flood ? flood->sodaChip : std::string("LifeBuoyChip");
    for (int i = 0; i < 2; ++i) {
        if (Field::FieldAssistant* field = Field::FieldAssistant::main())
            field->Add(buoy, static_cast<Field::Slot*>(nullptr), Level::ItemColor::Unknown);
        co_await Engine::WaitSeconds(0.2);
    }
    co_return Rules::ReactionResult::Complete;
}

}  // namespace Kestrov::Contents
